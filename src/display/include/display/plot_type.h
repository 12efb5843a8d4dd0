// Plot windows: a window with a world-to-pixel mapping, and the plot description.
#pragma once

#include <cstdint>

#include "pattern/gain_cut.h"
#include "ui/window.h"

// A plot axis label.
struct label {
    char text[50] = {}; // NUL-terminated
    int16_t width = 0;  // room the label needs, in character units
    char status = 0;    // Number_On + Label_On; nothing reads it
};

// The description of one plot frame.
struct plot_info {
    char title[64] = {};
    label xlab;
    label ylab;
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the frame, absolute screen pixels
    float deltax = 0;                       // step in world x between the samples of a curve
};

// A window with a world-to-pixel mapping: world (x, y) lies at the window-relative
// pixel (X0 + x*X_scale, Y0 - y*Y_scale); world y grows upwards.
class plot_type : public window_type {
  public:
    int16_t Length = 0;   // Xmax - Xmin
    int16_t Width = 0;    // Ymax - Ymin
    float X0 = 0, Y0 = 0; // window-relative pixel of the world origin
    float X_scale = 0, Y_scale = 0;
    float X_interval = 0, Y_interval = 0; // tick spacing, world units
    int16_t grid_mode = 0;                // 0 solid, 1 dotted grid lines; NO_LINE: tick marks only

    void assign_info(int X_0, int Y_0, float X_s, float Y_s, float X_i, float Y_i);
    void plot_reflector1(float focus_length, float init_angle, float final_angle, float _c,
                         float _e, float _beta, int _sigma, int _color);
    void autoresolute1();
    void init_frame(plot_info info, int x_normalize, int y_normalize);
    void plot_pattern(int n, plot_info* info, pattern::CutMode mode);
    void draw_horn(int x, int y, float opening, float len, float angle);
    void plot_functions(int choice, float* x_plot, float* y_plot, float* pm, plot_info info);
    void draw_axis(int mode, int x_normalize_shift, int y_normalize_shift);
};

// The antenna window and the pattern window, and the pattern plot's description.
extern plot_type screen;
extern plot_type FeedScr;
extern plot_info plot_param;

void graph_param_cal(float xmin, float xmax, float ymin, float ymax, plot_info* info,
                     plot_type* scr, int precision, int number, int charsize);
void Print_CenterText(int X1, int X2, int Y, char* str);

// Antenna drawing and pattern displays.
void Print_ant_param1(int x, int y);
// The frequency (Hz, --freq) the panel names in a line of its own, with D in metres,
// just above its first line (the panel reaches the screen's bottom edge); 0 (the
// default): no such line.
void set_panel_frequency(double hz);
void Draw_FeedPattern();
void Draw_GainPattern(pattern::CutMode mode);
