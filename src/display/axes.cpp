// Axes with ticks, grid lines and numbers; the plot frame layout; curve tracing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "device/graphics.h"
#include "display/plot_type.h"
#include "numeric/checked_math.h"
#include "state/design_state.h"

namespace {

// 10 to the power of a tick-number shift. The shift is bounded so that dividing a tick
// value by the unit can neither overflow nor meet a zero.
double normalize_unit(int shift) {
    return checked::pow(10.0, std::clamp(shift, -30, 30));
}

// A tick pass steps from the origin across the window one spacing at a time; it needs a
// positive, finite spacing, and one that advances the position at all.
bool usable_tick_spacing(float origin, float spacing, int extent) {
    if (!std::isfinite(origin) || !std::isfinite(spacing) || !(spacing > 0)) return false;
    constexpr double max_steps = 1e6;
    return (std::fabs(static_cast<double>(origin)) + std::abs(extent)) / spacing < max_steps;
}

std::string format_number(double value, int decimals) {
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

std::string format_shift(int shift) {
    char text[16];
    std::snprintf(text, sizeof text, "(e%d)", shift);
    return text;
}

// Tick numbers lie outside the window, so clipping is lifted while they are written.
template <class Draw> void unclipped(const plot_type& w, Draw draw) {
    setviewport(w.Xmin, w.Ymin, w.Xmax, w.Ymax, 0);
    draw();
    setviewport(w.Xmin, w.Ymin, w.Xmax, w.Ymax, 1);
}

// The passes add the spacing up in single precision: a tick that the sum puts a hair
// outside the window's edge is the tick on that edge (the feed display's top tick
// lands 1e-5 pixels above the frame).
constexpr float on_edge = 1e-3f;

// Marks every tick of one axis: from the origin upwards while below `top` (or on it, if
// `include_top`), then from one spacing under the origin down to the window's start. The
// origin may lie outside the window; each pass first steps to its first tick inside.
template <class Mark>
void each_tick(float origin, float spacing, float top, bool include_top, Mark mark) {
    float p = origin;
    while (p < -on_edge)
        p = p + spacing;
    for (; include_top ? p <= top : p < top; p = p + spacing)
        mark(p);
    p = origin - spacing;
    while (p > top)
        p = p - spacing;
    for (; p >= -on_edge; p = p - spacing)
        mark(p);
}

// One vertical mark at window-relative x `p`: a grid line, or tick marks on the axis and
// the sides, and the tick's number under the window.
void draw_x_mark(const plot_type& w, int mode, float p, double x_unity) {
    const int16_t px = to_i16(p);
    if (w.grid_mode >= 0) {
        line(px, 0, px, w.Width);
    } else {
        if (mode & Scale_on_Axes) line(px, to_i16(w.Y0 - Scale_Wid), px, to_i16(w.Y0 + Scale_Wid));
        if (mode & Scale_on_Sides) {
            line(px, 0, px, Scale_Wid);
            line(px, w.Width, px, w.Width - Scale_Wid);
        }
    }
    if (mode & Number_On) {
        unclipped(w, [&] {
            std::string text =
                format_number((double(p) - w.X0) / w.X_scale / x_unity, ds.x_decimal_digit);
            Print_CenterText(px, px, w.Width + 2, text.data());
        });
    }
}

// One horizontal mark at window-relative y `p`, its number left of the window.
void draw_y_mark(const plot_type& w, int mode, float p, double y_unity) {
    const int16_t py = to_i16(p);
    if (w.grid_mode >= 0) {
        line(0, py, w.Length, py);
    } else {
        if (mode & Scale_on_Axes) line(to_i16(w.X0 - Scale_Wid), py, to_i16(w.X0 + Scale_Wid), py);
        if (mode & Scale_on_Sides) {
            line(0, py, Scale_Wid, py);
            line(w.Length, py, w.Length - Scale_Wid, py);
        }
    }
    if (mode & Number_On) {
        unclipped(w, [&] {
            const std::string text =
                format_number((double(w.Y0) - p) / w.Y_scale / y_unity, ds.y_decimal_digit);
            outtextxy(-textwidth(text.c_str()) - 2, py, text.c_str());
        });
    }
}

// The power-of-ten shifts of the tick numbers, by the x axis's end and over the y axis.
void draw_normalize_shifts(const plot_type& w, int x_normalize_shift, int y_normalize_shift) {
    unclipped(w, [&] {
        if (x_normalize_shift != 0) {
            const std::string text = format_shift(x_normalize_shift);
            outtextxy(w.Length - textwidth(text.c_str()), w.Width + 12, text.c_str());
        }
        if (y_normalize_shift != 0) {
            const std::string text = format_shift(y_normalize_shift);
            outtextxy(-textwidth(text.c_str()) - 2, -10, text.c_str());
        }
    });
}

} // namespace

void plot_type::draw_axis(int mode, int x_normalize_shift, int y_normalize_shift) {
    const double x_unity = normalize_unit(x_normalize_shift);
    const double y_unity = normalize_unit(y_normalize_shift);

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setviewport(Xmin, Ymin, Xmax, Ymax, 1);
    line(to_i16(X0), 0, to_i16(X0), Width);
    line(0, to_i16(Y0), Length, to_i16(Y0));

    if (grid_mode >= 0) setlinestyle(grid_mode, 1, NORM_WIDTH);
    const float dx = X_interval * X_scale;
    if (usable_tick_spacing(X0, dx, Length))
        each_tick(X0, dx, Length + on_edge, true,
                  [&](float p) { draw_x_mark(*this, mode, p, x_unity); });
    // No y mark is drawn in the bottom 4 rows, where the x tick numbers begin.
    const float dy = Y_interval * Y_scale;
    const int y_limit = Width - 4;
    if (usable_tick_spacing(Y0, dy, Width))
        each_tick(Y0, dy, static_cast<float>(y_limit), false,
                  [&](float p) { draw_y_mark(*this, mode, p, y_unity); });

    if (mode & Number_On) draw_normalize_shifts(*this, x_normalize_shift, y_normalize_shift);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
}

// An empty range leaves its scale at 0 (and the sample step at 0), for which the axes
// draw no ticks and no curve is traced, instead of dividing by zero.
void graph_param_cal(float xmin, float xmax, float ymin, float ymax, plot_info* info,
                     plot_type* scr, int precision, int number, int charsize) {
    float len = scr->Length;
    float wid = scr->Width;

    info->x0 = scr->Xmin;
    info->y0 = scr->Ymin;
    info->x1 = static_cast<int16_t>(scr->Xmax - Right_margin);
    info->y1 = scr->Ymax;
    len = len - Right_margin;

    // Every band is reserved whether or not its text is empty.
    info->y0 = static_cast<int16_t>(info->y0 + Title_height);
    wid = wid - Title_height;

    int t = charsize * (info->xlab.width + 1);
    info->y1 = static_cast<int16_t>(info->y1 - t);
    wid = wid - static_cast<float>(t);

    t = charsize * (info->ylab.width + 1);
    info->x0 = static_cast<int16_t>(info->x0 + t);
    len = len - static_cast<float>(t);

    const double x_range = static_cast<double>(xmax) - xmin;
    const double y_range = static_cast<double>(ymax) - ymin;
    scr->X_scale = x_range != 0 ? static_cast<float>(len / x_range) : 0.0f;
    scr->Y_scale = y_range != 0 ? static_cast<float>(wid / y_range) : 0.0f;

    if (precision == 0)
        info->deltax = number != 0 ? static_cast<float>(x_range / number) : 0.0f;
    else
        info->deltax = scr->X_scale != 0 ? static_cast<float>(precision / scr->X_scale) : 0.0f;

    scr->X0 = -xmin * scr->X_scale;
    scr->Y0 = scr->Y_scale * ymax;
    scr->X_interval = ds.num_x_int != 0 ? static_cast<float>(x_range / ds.num_x_int) : 0.0f;
    scr->Y_interval = ds.num_y_int != 0 ? static_cast<float>(y_range / ds.num_y_int) : 0.0f;
}

void plot_type::init_frame(plot_info info, int x_normalize, int y_normalize) {
    plot_type frame_window;
    frame_window.Xmin = info.x0;
    frame_window.Ymin = info.y0;
    frame_window.Xmax = info.x1;
    frame_window.Ymax = info.y1;
    frame_window.Length = static_cast<int16_t>(info.x1 - info.x0);
    frame_window.Width = static_cast<int16_t>(info.y1 - info.y0);
    frame_window.X0 = X0;
    frame_window.Y0 = Y0;
    frame_window.X_scale = X_scale;
    frame_window.Y_scale = Y_scale;
    frame_window.X_interval = X_interval;
    frame_window.Y_interval = Y_interval;
    frame_window.grid_mode = DOTTED_LINE;
    frame_window.draw_axis(Number_On + Scale_on_Axes + Scale_on_Sides, x_normalize, y_normalize);

    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
    Print_CenterText(info.x0, info.x1, Ymin + 10, info.title);
    rectangle(info.x0, info.y0, info.x1, info.y1);
    Print_CenterText(Xmin + textwidth("_"), info.x0, Ymin + 24, info.ylab.text);
    Print_CenterText(info.x0, info.x1, Ymax - 3 - 2 * textheight("H"), info.xlab.text);
}

namespace {

// The raised-cosine pattern in decibels, 20 q log10(cos x) + G0, x in degrees; outside
// the forward half-space it lies on the bottom of the plot.
double raised_cosine_db(double x, const float* pm, double floor_level) {
    if (!(x > -90 && x < 90)) return floor_level;
    constexpr float degree = 0.017453292f;
    return 20.0 * pm[0] * checked::log10(std::cos(degree * x)) + pm[1];
}

} // namespace

// x_plot and y_plot belong to curve kinds this system does not trace.
void plot_type::plot_functions(int choice, float* /*x_plot*/, float* /*y_plot*/, float* pm,
                               plot_info info) {
    // Only the raised-cosine curve is defined; a mapping without positive scales traces
    // nothing.
    if (choice != 1 || !(X_scale > 0) || !(Y_scale > 0)) return;

    const double x_scale = X_scale;
    const double y_scale = Y_scale;
    const double xmin = -X0 / x_scale;
    const double xmax = ((info.x1 - info.x0) - static_cast<double>(X0)) / x_scale;
    const double ymax = Y0 / y_scale;
    const double ymin = (Y0 - static_cast<double>(info.y1 - info.y0)) / y_scale;

    // Samples are never closer than one pixel.
    double deltax = info.deltax;
    if (!(deltax >= 1 / x_scale)) deltax = 1 / x_scale;

    setviewport(info.x0, info.y0, info.x1, info.y1, 1);

    const double steps = std::ceil((xmax - xmin) / deltax);
    const int n = steps > 1 ? static_cast<int>(steps) : 1;
    auto pixel_x = [&](double x) { return to_i16(x_scale * (x - xmin)); };
    // A row that lies within 1e-9 of a whole pixel is that pixel: the floor of the curve
    // (|theta| >= 90 degrees) is the frame's height, which the scales reproduce only to
    // rounding (208.99999999999997 for 209), and belongs on the frame's bottom edge.
    auto pixel_y = [&](double y) {
        const double row = y_scale * (ymax - y);
        const double whole = std::round(row);
        return to_i16(std::isfinite(row) && std::abs(row - whole) < 1e-9 ? whole : row);
    };

    moveto(pixel_x(xmin), pixel_y(raised_cosine_db(xmin, pm, ymin)));
    for (int k = 1; k <= std::max(n - 1, 1); ++k) {
        const double x = xmin + k * deltax;
        lineto(pixel_x(x), pixel_y(raised_cosine_db(x, pm, ymin)));
    }
}
