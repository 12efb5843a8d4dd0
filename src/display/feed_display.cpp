// The pattern of the feed in the pattern window: the raised cosine that the design asks
// for, with its gain, beamwidth and horn size, or the session's chosen feed (--feed),
// named, with both planes where they differ.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "design/session_feed.h"
#include "device/graphics.h"
#include "display/pattern_window.h"
#include "display/plot_type.h"
#include "feeds/feed.h"
#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "state/design_state.h"
#include "ui/mouse.h"

namespace {

constexpr double pi = constants::pi;

// Half-width of the angular range, degrees: twice the feed edge angle rounded up to a
// multiple of 10, and at least 10 so that a very narrow feed still gets a range.
int feed_angle_range(float thetae) {
    int temp = to_i16(2.0 * thetae * 180 / pi);
    temp = static_cast<int>(std::ceil(temp / 10.0) * 10);
    return std::max(temp, 10);
}

// Twice the angle at which cos^q is 0.707, in degrees. As q falls to 0 the pattern
// flattens and the beamwidth tends to 180 degrees, which is what q <= 0 shows.
double half_power_beamwidth(double q) {
    if (!(q > 0)) return 180.0;
    return checked::acos(checked::exp(std::log(0.707) / q)) * 114.59155902616465;
}

// Gain over isotropic of the co-polar field of a feed of the feed interface (power 4π).
double co_polar_gain(const feeds::Feed& f, double theta_deg, double phi) {
    const double theta = std::fabs(theta_deg) * pi / 180;
    // The negative half of the cut is the plane φ + π, whose co-polar field is the same
    // component.
    const double p = theta_deg < 0 ? phi + pi : phi;
    const feeds::FarField e = f.far_field(theta, p);
    const double co = std::abs(feeds::ludwig3(e.e_theta, e.e_phi, std::cos(p), std::sin(p)).co);
    return co * co / (2 * feeds::eta0);
}

double gain_db(double g, double floor_level) {
    return g > 1e-30 ? std::max(10 * std::log10(g), floor_level) : floor_level;
}

// Twice the angle at which the plane's co-polar field is 3 dB below its value on
// boresight, in degrees; 180 where it is not before 90 degrees.
double plane_beamwidth(const feeds::Feed& f, double phi) {
    const double peak = co_polar_gain(f, 0, phi);
    for (int k = 1; k <= 9000 && peak > 0; ++k) {
        const double t = k * 0.01;
        if (co_polar_gain(f, t, phi) <= peak * 0.5011872336272722) return 2 * t;
    }
    return 180.0;
}

// One plane's co-polar gain across the frame, a sample per pixel column.
void trace_plane(const plot_type& w, const plot_info& info, const feeds::Feed& f, double phi) {
    const double x_scale = w.X_scale, y_scale = w.Y_scale;
    if (!(x_scale > 0) || !(y_scale > 0)) return;
    const double xmin = -w.X0 / x_scale;
    const double ymax = w.Y0 / y_scale;
    const double ymin = (w.Y0 - static_cast<double>(info.y1 - info.y0)) / y_scale;
    const int columns = info.x1 - info.x0;
    setviewport(info.x0, info.y0, info.x1, info.y1, 1);
    for (int k = 0; k <= columns; ++k) {
        const double x = xmin + k / x_scale;
        const int row = to_i16(y_scale * (ymax - gain_db(co_polar_gain(f, x, phi), ymin)));
        if (k == 0)
            moveto(k, row);
        else
            lineto(k, row);
    }
}

constexpr int figures_x = 450, figures_y = 45; // the figures' text right of the plot

// The frame of a feed plot over -temp ... temp degrees and peak - 50 ... peak dBi, its
// axis label, and the feed's peak gain written above the figures.
void frame_feed_plot(int temp, int peak, double peak_db) {
    graph_param_cal(static_cast<float>(-temp), static_cast<float>(temp),
                    static_cast<float>(peak - 50), static_cast<float>(peak), &plot_param, &FeedScr,
                    10, 0, textwidth("_"));
    FeedScr.init_frame(plot_param, 0, 0);
    write_gain_axis_label();

    char text[64];
    std::snprintf(text, sizeof text, "Gain=%.1f dBi", peak_db);
    outtextxy(figures_x, figures_y - 10, text);
}

// The chosen feed's display: its planes, peak gain, beamwidths and name.
void draw_chosen_feed(const feeds::ChosenFeed& chosen) {
    const feeds::Feed& f = *chosen.feed;
    const int temp = feed_angle_range(ds.thetae);
    double peak_gain = 0;
    for (int k = -10 * temp; k <= 10 * temp; ++k)
        for (const double phi : {0.0, pi / 2})
            peak_gain = std::max(peak_gain, co_polar_gain(f, k * 0.1, phi));
    const double peak_db = gain_db(peak_gain, -200);
    const int peak = static_cast<int>(std::ceil(peak_db / 10.0) * 10);

    frame_feed_plot(temp, peak, peak_db);

    const int x0 = figures_x, y0 = figures_y;
    char text[64];

    setcolor(2);
    trace_plane(FeedScr, plot_param, f, 0);
    if (chosen.planes_differ) {
        setcolor(3);
        trace_plane(FeedScr, plot_param, f, pi / 2);
    }
    setcolor(15);

    setviewport(0, 0, ds.XMAX, ds.YMAX, 1);
    if (chosen.planes_differ) {
        std::snprintf(text, sizeof text, "HPBW= %.1f/%.1f deg", plane_beamwidth(f, 0),
                      plane_beamwidth(f, pi / 2));
        outtextxy(x0, y0, text);
        outtextxy(x0, y0 + 10, "E green, H cyan");
    } else {
        std::snprintf(text, sizeof text, "HPBW= %.1f deg", plane_beamwidth(f, 0));
        outtextxy(x0, y0, text);
    }
    std::snprintf(text, sizeof text, "Feed: %.30s", chosen.name.c_str());
    outtextxy(x0 - 86, y0 + 20, text);
    outtextxy(x0 - 86, y0 + 30, chosen_feed_kind());
}

// What the session's feed takes from the dialog's taper Tf, for its two texts.
struct TaperUse {
    const char* prompt; // the dialog's taper row
    const char* kind;   // the feed display's line under the feed's name
};

TaperUse taper_use() {
    using feeds::FeedKind;
    const feeds::FeedChoice& c = session_feed_choice();
    switch (c.kind) {
    case FeedKind::design_cosine:
        break;
    case FeedKind::cosine: // an exponent left out is the design's, from Tf
        if (c.qe && c.qh)
            return {"Feed Taper in dB (Tf), not used by cos: ", "Raised cosine, Tf not used"};
        if (c.qe) return {"Feed Taper in dB (Tf), used by cos H: ", "Raised cosine, H from Tf"};
        return {"Feed Taper in dB (Tf), used by cos E: ", "Raised cosine, E from Tf"};
    case FeedKind::gauss_dialog:
        return {"Feed Taper in dB (Tf), used by gauss: ", "Gaussian beam, Tf at ThetaE"};
    case FeedKind::gauss:
        return {"Feed Taper in dB (Tf), not used by gauss: ", "Gaussian beam, Tf not used"};
    case FeedKind::file:
        return {"Feed Taper in dB (Tf), not used by file: ", "Polar-cut table, Tf not used"};
    case FeedKind::horn:
        return {"Feed Taper in dB (Tf), not used by horn: ", "Horn's Gaussian beam, Tf not used"};
    }
    return {"Raised-Cosine Feed Taper in dB (Tf): ", ""};
}

} // namespace

const char* taper_row_prompt() {
    return taper_use().prompt;
}

const char* chosen_feed_kind() {
    return taper_use().kind;
}

void Draw_FeedPattern() {
    open_pattern_window("FEED CHARACTERISTICS", 10);
    const feeds::ChosenFeed& chosen = session_feed();
    if (!chosen.name.empty() && chosen.feed) {
        draw_chosen_feed(chosen);
        restore_antenna_window();
        return;
    }

    const int temp = feed_angle_range(ds.thetae);
    // tmp[0] is the exponent q of the cos^q field pattern, tmp[1] its peak gain in dBi.
    float tmp[2];
    tmp[0] = ds.exponent;
    tmp[1] = static_cast<float>(10 * checked::log10(4.0 * ds.exponent + 2));
    const int peak = static_cast<int>(std::ceil(tmp[1] / 10.0) * 10);

    frame_feed_plot(temp, peak, tmp[1]);

    const int x0 = figures_x, y0 = figures_y;
    char text[64];

    setcolor(2);
    FeedScr.plot_functions(1, tmp, tmp, tmp, plot_param);
    setcolor(15);

    setviewport(0, 0, ds.XMAX, ds.YMAX, 1);
    std::snprintf(text, sizeof text, "HPBW= %.1f deg", half_power_beamwidth(tmp[0]));
    outtextxy(x0, y0, text);
    std::snprintf(text, sizeof text, "Length (Lh)= %.1f", ds.horn_l);
    outtextxy(x0, y0 + 10, text);
    std::snprintf(text, sizeof text, "Diameter (Dh)= %.1f", ds.horn_d);
    outtextxy(x0, y0 + 20, text);

    restore_antenna_window();
}
