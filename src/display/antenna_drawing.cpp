// The antenna drawn to scale in the antenna window, its drag handles, and the
// parameter panel.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device/graphics.h"
#include "display/plot_type.h"
#include "geometry/parameter_panel.h"
#include "geometry/reflector_points.h"
#include "numeric/constants.h"
#include "numeric/units.h"
#include "state/design_state.h"
#include "ui/mouse.h"

namespace {

constexpr double pi = constants::pi;
constexpr double degrees_per_radian = 180.0 / pi;

// Colours of the drawing.
constexpr int axis_colour = 11;     // light cyan: subreflector axis
constexpr int handle_colour = 14;   // yellow: the feed and paraboloid handles
constexpr int horn_colour = 5;      // magenta
constexpr int horn_axis_colour = 2; // green
constexpr int lower_ray_colour = 1; // blue: ray to the lower aperture edge
constexpr int upper_ray_colour = 9; // light blue: ray to the upper aperture edge

using geometry::feed_point;
using geometry::horn_axis_angle;
using geometry::paraboloid_point;
using geometry::Point;
using geometry::subreflector_point;

// The window-relative pixel of a world point, before truncation.
Point to_pixel(const plot_type& w, Point p) {
    return {w.X0 + p.x * static_cast<double>(w.X_scale),
            w.Y0 - p.y * static_cast<double>(w.Y_scale)};
}

void draw_line(Point a, Point b) {
    line(to_i16(a.x), to_i16(a.y), to_i16(b.x), to_i16(b.y));
}

// An edge ray: from F2 to the subreflector point s, on to the paraboloid point m, then
// level to the window's right edge.
void draw_edge_ray(const plot_type& w, int colour, Point f2, Point s, Point m) {
    setcolor(colour);
    draw_line(f2, s);
    draw_line(s, m);
    draw_line(m, {static_cast<double>(w.Length), m.y});
}

} // namespace

void plot_type::autoresolute1() {
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
    setviewport(Xmin, Ymin, Xmax, Ymax, 0);
    mouse_hide_cursor();

    const double horn_axis = horn_axis_angle(ds.alpha, ds.beta, ds.elevat);
    const Point f2 = feed_point(ds.c, ds.beta);
    const Point extremes[] = {
        paraboloid_point(ds.focus_len, ds.angle_b),
        paraboloid_point(ds.focus_len, ds.angle_e),
        subreflector_point(ds.c, ds.e, ds.beta, 1, ds.angle_b),
        subreflector_point(ds.c, ds.e, ds.beta, 1, ds.angle_e),
        f2,
        {f2.x - 0.54 * ds.horn_l * std::cos(horn_axis),
         f2.y - 0.54 * ds.horn_l * std::sin(horn_axis)},
    };
    double lf = extremes[0].x, rt = lf, dn = extremes[0].y, up = dn;
    for (const Point& p : extremes) {
        lf = std::min(lf, p.x);
        rt = std::max(rt, p.x);
        dn = std::min(dn, p.y);
        up = std::max(up, p.y);
    }
    double wd = 1.2 * (rt - lf);
    double ht = 1.2 * (up - dn);
    const double xave = (rt + lf) / 2;
    const double yave = (up + dn) / 2;

    // A design without extent in both directions keeps the previous mapping.
    if (wd > 0 && ht > 0 && std::isfinite(wd) && std::isfinite(ht)) {
        X_scale = static_cast<float>(Length / wd);
        Y_scale = static_cast<float>(Width / ht);
        // Both axes take the smaller scale: the limiting direction keeps a 10 % margin on
        // each side, the other is centred.
        if (X_scale > Y_scale) {
            X_scale = Y_scale;
            wd = Length / static_cast<double>(X_scale);
        } else {
            Y_scale = X_scale;
            ht = Width / static_cast<double>(Y_scale);
        }
        rt = xave + wd / 2;
        dn = yave - ht / 2;
        X0 = static_cast<float>(Length - X_scale * rt);
        Y0 = static_cast<float>(Width + Y_scale * dn);
        X_interval = static_cast<float>(wd / ant_x_num_intvl);
        Y_interval = static_cast<float>(ht / ant_y_num_intvl);
        X_interval = Y_interval = std::max(X_interval, Y_interval);
    }

    init();
    draw_axis(Scale_on_Axes + Scale_on_Sides, 0, 0);
    plot_reflector1(ds.focus_len, ds.angle_b, ds.angle_e, ds.c, ds.e, ds.beta, ds.sigma, 5);
    mouse_show_cursor();
}

void plot_type::plot_reflector1(float focus_length, float init_angle, float final_angle, float _c,
                                float _e, float _beta, int _sigma, int _color) {
    mouse_hide_cursor();
    setviewport(Xmin, Ymin, Xmax, Ymax, 1);

    auto m_pixel = [&](float psi) { return to_pixel(*this, paraboloid_point(focus_length, psi)); };
    auto s_pixel = [&](float psi) {
        return to_pixel(*this, subreflector_point(_c, _e, _beta, _sigma, psi));
    };

    float psi = init_angle;
    const Point m_b = m_pixel(psi);
    const Point s_b = s_pixel(psi);
    ds.Xp = to_i16(Xmin + m_b.x);
    ds.Yp = to_i16(Ymin + m_b.y);

    // Without a segment count from assign_info each reflector is one chord.
    const float segments = ds.resolution > 0 ? ds.resolution : 1.0f;
    const float delta = static_cast<float>((double(final_angle) - init_angle) / segments);
    const int saved_colour = getcolor();
    setcolor(_color);
    setlinestyle(SOLID_LINE, 1, THICK_WIDTH);
    Point m_prev = m_b, s_prev = s_b;
    do {
        psi = psi + delta;
        const Point m = m_pixel(psi), s = s_pixel(psi);
        draw_line(m_prev, m);
        draw_line(s_prev, s);
        m_prev = m;
        s_prev = s;
    } while (psi > double(final_angle) - delta);
    const Point m_e = m_pixel(final_angle);
    const Point s_e = s_pixel(final_angle);
    draw_line(m_prev, m_e);
    draw_line(s_prev, s_e);

    setlinestyle(DOTTED_LINE, 1, NORM_WIDTH);
    setcolor(axis_colour);
    const Point f2 = to_pixel(*this, feed_point(_c, _beta));
    ds.Xc = to_i16(Xmin + f2.x);
    ds.Yc = to_i16(Ymin + f2.y);
    draw_line(f2, {X0, Y0});

    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(handle_colour);
    circle(to_i16(f2.x), to_i16(f2.y), FEED_RADIUS);
    draw_horn(to_i16(f2.x), to_i16(f2.y), ds.horn_d, ds.horn_l,
              static_cast<float>(horn_axis_angle(ds.alpha, ds.beta, ds.elevat)));
    circle(ds.Xp - Xmin, ds.Yp - Ymin, FEED_RADIUS);

    draw_edge_ray(*this, lower_ray_colour, f2, s_b, m_b);
    draw_edge_ray(*this, upper_ray_colour, f2, s_e, m_e);

    setcolor(saved_colour);
    Print_ant_param1(X_OutVal, Y_FirstLine);
    mouse_show_cursor();
}

// The phase centre (x, y) lies 0.54 of the horn length in front of the apex; the green
// marks continue the horn axis behind the apex and in front of the aperture.
void plot_type::draw_horn(int x, int y, float opening, float len, float angle) {
    const double ux = X_scale * std::cos(static_cast<double>(angle));
    const double uy = Y_scale * std::sin(static_cast<double>(angle));
    const double clear = 10 / static_cast<double>(X_scale); // 10 pixels, in wavelengths
    const double L2 = len + clear;
    const double L1 = 2.0 * len + L2;
    const double L3 = -clear;
    const double L4 = L3 - 2.0 * len;

    const int saved_colour = getcolor();
    setcolor(horn_colour);
    const int xa = to_i16(x + 0.46 * len * ux);
    const int ya = to_i16(y - 0.46 * len * uy);
    const double dx = X_scale * (opening / 2.0) * std::sin(static_cast<double>(angle));
    const double dy = Y_scale * (opening / 2.0) * std::cos(static_cast<double>(angle));
    const double px = -len * ux;
    const double py = len * uy;
    moveto(to_i16(xa - dx), to_i16(ya - dy));
    lineto(to_i16(xa + dx), to_i16(ya + dy));
    lineto(to_i16(xa + px), to_i16(ya + py));
    lineto(to_i16(xa - dx), to_i16(ya - dy));

    setcolor(horn_axis_colour);
    auto behind_aperture = [&](double L) { return Point{xa - ux * L, ya + uy * L}; };
    draw_line(behind_aperture(L1), behind_aperture(L2));
    draw_line(behind_aperture(L3), behind_aperture(L4));
    setcolor(saved_colour);
}

namespace {
double panel_frequency_hz = 0;
} // namespace

void set_panel_frequency(double hz) {
    panel_frequency_hz = hz;
}

void Print_ant_param1(int x, int y) {
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
    bar(x, y, 639, 479);

    if (panel_frequency_hz > 0) {
        char line[panel_line_size];
        const double lambda_m = units::wavelength_m(panel_frequency_hz);
        std::snprintf(line, sizeof line, "Frequency= %.6g GHz, D= %.3f m", panel_frequency_hz / 1e9,
                      double(ds.d) * lambda_m);
        // The panel ends at the screen's bottom edge: the line stands in the free band
        // between the drawing's frame and the panel's first line, whose tallest glyphs
        // reach two rows above it (the band is cleared before the panel's lines are
        // written).
        const int top = y - ds.ANT_FONT_HEIGHT - 2;
        bar(x, top - 1, 639, y - 1);
        outtextxy(x, top, line);
    }
    char lines[panel_line_count][panel_line_size];
    parameter_panel_lines(lines);
    for (int k = 0; k < panel_line_count; ++k)
        outtextxy(x, y + k * ds.ANT_FONT_HEIGHT, lines[k]);

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}
