// The pattern of the raised-cosine feed that the design asks for, with its gain,
// beamwidth and horn size, in the pattern window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "device/graphics.h"
#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "plot/pattern_window.h"
#include "plot/plot_type.h"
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

} // namespace

void Draw_FeedPattern() {
    open_pattern_window("FEED CHARACTERISTICS", 10);

    const int temp = feed_angle_range(ds.thetae);
    // tmp[0] is the exponent q of the cos^q field pattern, tmp[1] its peak gain in dBi.
    float tmp[2];
    tmp[0] = ds.exponent;
    tmp[1] = static_cast<float>(10 * checked::log10(4.0 * ds.exponent + 2));
    const int peak = static_cast<int>(std::ceil(tmp[1] / 10.0) * 10);

    graph_param_cal(static_cast<float>(-temp), static_cast<float>(temp),
                    static_cast<float>(peak - 50), static_cast<float>(peak), &plot_param, &FeedScr,
                    10, 0, textwidth("_"));
    FeedScr.init_frame(plot_param, 0, 0);

    write_gain_axis_label();

    const int x0 = 450, y0 = 45;
    char text[64];
    std::snprintf(text, sizeof text, "Gain=%.1f dBi", tmp[1]);
    outtextxy(x0, y0 - 10, text);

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
