// The refits of the design for a moved paraboloid point and a moved feed.
#include "design/update.h"

#include <cmath>

#include "geometry/equations.h"
#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "state/design_state.h"

namespace {
constexpr double pi = constants::pi;
}

void Update1(float xt, float yt) {
    const double x = xt, y = yt;
    // atan(y/x); a point straight above or below F1 takes the value from the aperture
    // side (x < 0), where the ray to (0, y) has the direction -pi/2 for y > 0.
    if (x != 0)
        ds.angle_b = static_cast<float>(std::atan(y / x));
    else
        ds.angle_b = y == 0 ? 0.0f : static_cast<float>(-std::copysign(pi / 2, y));

    const double half_tan = std::tan(ds.angle_b / 2.0);
    if (half_tan != 0)
        ds.focus_len = static_cast<float>((-y / 2) / half_tan);
    else
        ds.focus_len = static_cast<float>(-x); // a point on the axis is the vertex (-f, 0)

    ds.Do = static_cast<float>(y + ds.d / 2.0);
    ds.angle_e = thetau_cal(ds);
    ds.thetao = thetao_cal(ds);
    ds.e = e_cal(ds);
    if (ds.e < 0) return; // alpha, vs, dc and thetae keep their values
    ds.alpha = alpha_cal(ds);
    ds.vs = vs_cal(ds);
    ds.dc = dc_cal(ds);
    ds.thetae = thetae_cal(ds);
}

void feed_moved(double xt, double yt) {
    // A feed straight below F1 (xt = 0) has the tilt an untrapped atan(y/0) gives.
    ds.beta = static_cast<float>(xt == 0 ? std::copysign(pi / 2, yt) : std::atan(yt / xt));
    ds.c = static_cast<float>(checked::sqrt(xt * xt + yt * yt) / 2);
    ds.e = e_cal(ds);
    ds.alpha = alpha_cal(ds);
    ds.vs = vs_cal(ds);
    ds.dc = dc_cal(ds);
    ds.thetae = thetae_cal(ds);
    ds.L = L_cal(ds);
}
