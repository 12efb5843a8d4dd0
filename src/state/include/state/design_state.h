// The design session's state: one record, one instance (`ds`), reached by every module.
//
// Reals are stored as 32-bit floats; each equation is evaluated in double and rounded
// when stored, and later equations read the stored value. The old machine's 16-bit
// `int` is kept as int16_t. Lengths are in wavelengths, angles in radians.
#pragma once

#include <cstdint>
#include <cstdio>

// Screen-layout and drawing constants.
constexpr int clip_toler = 4; // pick tolerance of the drag handles, pixels
constexpr int MAX_POINTS = 101;
constexpr int Xmin_ANT = 0, Ymin_ANT = 10, Xmax_ANT = 319, Ymax_ANT = 349;
constexpr int FEED_RADIUS = 3;
constexpr int X_OutVal = 360; // left edge of the parameter panel
constexpr int Y_Keyb = 350;   // top of the keyboard dialog area
// The first line of the dialog's rows and of the parameter panel, 16 pixels into that area.
constexpr int Y_FirstLine = Y_Keyb + 16;
constexpr int Number_On = 1, Scale_on_Axes = 2, Scale_on_Sides = 4; // draw_axis mode bits
constexpr int Label_On = 2;
constexpr int Right_margin = 20, Title_height = 80;
constexpr int ant_x_num_intvl = 10, ant_y_num_intvl = 15;
constexpr int ANT_FONT = 1; // the stroked triplex font
constexpr int Scale_Wid = 2;
constexpr int NO_LINE = -1;
constexpr int Return = 13; // line separator of Print_CenterText

constexpr int OUTFILE_SIZE = 30; // bytes of the export base-name buffer
constexpr int PAT_ERR_SIZE = 60; // bytes of each design-message buffer
constexpr int PAT_ERR_COUNT = 5;

// The five design messages, in code order 0 ... 4.
extern const char* const pat_err_text[PAT_ERR_COUNT];

struct DesignState {
    // --- Design inputs (dialog, drag) ---
    float d = 0;          // λ, diameter of the paraboloid's projected aperture
    float vs = 0;         // λ, subreflector height
    float dcdes = 0;      // λ, clearance parameter of the solver
    float thetaedesd = 0; // rad, edge angle pre-filled in the dialog
    float L = 0;          // λ, overall antenna length
    float Ldes = 0;       // λ, length parameter of the solver
    float elevat = 0;     // rad, feed pointing error
    float phi = 0;        // rad, azimuth of the pattern cut
    float taper = 0;      // dB, feed taper at the edge angle
    float block_d = 0;    // λ, diameter of the central blockage (0: none)
    int16_t sigma = 0;    // +1 Gregorian, -1 Cassegrain, 0 before the first dialog

    // --- Derived geometry and feed ---
    float focus_len = 0; // λ, paraboloid focal length
    float Do = 0;        // λ, offset of the aperture centre
    float angle_b = 0;   // rad, direction of the lower aperture edge
    float angle_e = 0;   // rad, direction of the upper aperture edge
    float thetao = 0;    // rad, direction of the aperture centre
    float beta = 0;      // rad, tilt of the subreflector axis
    float c = 0;         // λ, half the interfocal distance
    float e = 0;         // subreflector eccentricity (negative: no conic fits)
    float alpha = 0;     // rad, feed-axis tilt
    float thetae = 0;    // rad, feed edge angle obtained
    float dc = 0;        // λ, clearance obtained
    float exponent = 0;  // raised-cosine feed exponent
    float horn_d = 0;    // λ, horn aperture diameter
    float horn_l = 0;    // λ, horn length
    float spillover = 0; // dB, written by the gain computation

    // --- Drawing and handle state ---
    float resolution = 0;   // segments per reflector curve
    int16_t Xp = 0, Yp = 0; // screen pixel of the paraboloid's lower aperture point
    int16_t Xc = 0, Yc = 0; // screen pixel of the feed point
    int16_t x_decimal_digit = 0, y_decimal_digit = 0;
    int16_t num_x_int = 0, num_y_int = 0;
    int16_t XMAX = 0, YMAX = 0, ANT_FONT_HEIGHT = 0, cursize = 0;

    // --- Session flags and export bookkeeping ---
    int16_t MOVED = 0;       // changed by dragging since the last dialog
    int16_t SAVEDATA = 0;    // a complete gain cut is held in the pattern arrays
    char* OutFile = nullptr; // base name of the export files (30-byte buffer)
    int16_t File_Count = 0;
    float* plot_x = nullptr;           // MAX_POINTS pattern angles, rad
    float* plot_y1 = nullptr;          // co-polar gain, dB
    float* plot_y2 = nullptr;          // cross-polar gain, dB
    char* pat_err[PAT_ERR_COUNT] = {}; // design messages, 60-byte buffers
};

extern DesignState ds;

// Puts the whole state back to its value at load: every variable zero, no buffers.
void reset_design_state();

// Start-up assignments that need no screen, in the order the start-up makes them:
// the design inputs and plot settings, the export buffers, the message table.
void assign_startup_inputs();               // x/y decimals, num_x_int, d, L, vs, dcdes, phi, ...
void assign_startup_inputs(DesignState& s); // the same assignments into any record
void allocate_export_buffers();             // OutFile = "ANTENA", pattern arrays, File_Count = 0
void build_message_table();                 // pat_err[0..4]

// One numeric variable of the state, for the `name = value` dump.
struct StateField {
    const char* name;
    enum class Kind { Real, Integer } kind;
    float DesignState::*real;
    int16_t DesignState::*integer;
};
extern const StateField state_fields[];
extern const int state_field_count;

// Writes every numeric variable as `name = value` (%.9g for reals), one per line,
// then whatever the extra writer adds (the windows' mappings, once they exist).
void dump_design_state(std::FILE* out);
using StateDumpExtra = void (*)(std::FILE* out);
void set_state_dump_extra(StateDumpExtra extra);

// Converts a pixel position to the old machine's 16-bit integer, truncating toward
// zero; values beyond the 16-bit range saturate instead of being undefined.
int16_t to_i16(double v);
