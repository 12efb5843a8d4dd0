#include "pattern/surface.h"

#include <cmath>

#include "pattern/engine_state.h"
#include "pattern/kernel.h"

namespace pattern {

void SURFCE(float X, float Y, float& Z, float& VNSX, float& VNSY, float& VNSZ, float& F) {
    const double x = X;
    const double y = Y;
    const double f = F;
    Z = static_cast<float>((x * x + y * y) / (f * 4) - f);
    VNSX = static_cast<float>(-x / (f * 2));
    VNSY = static_cast<float>(-y / (f * 2));
    VNSZ = 1;
    // The sum is at least 1, so the root needs no domain check.
    const float VMODUL = static_cast<float>(
        std::sqrt(double(VNSX) * VNSX + double(VNSY) * VNSY + double(VNSZ) * VNSZ));
    VNSX = static_cast<float>(double(VNSX) / VMODUL);
    VNSY = static_cast<float>(double(VNSY) / VMODUL);
    VNSZ = static_cast<float>(double(VNSZ) / VMODUL);
}

void place_point(EngineState& s, int IPT, float RI, float PHII, float& VNSX, float& VNSY,
                 float& VNSZ) {
    if (IPT > IPTMAX) vintgd_dimensions_exceeded();
    s.X[IPT] = static_cast<float>(double(RI) * std::cos(double(PHII)) + s.D0);
    s.Y[IPT] = static_cast<float>(double(RI) * std::sin(double(PHII)));
    SURFCE(s.X[IPT], s.Y[IPT], s.Z[IPT], VNSX, VNSY, VNSZ, s.F);
}

} // namespace pattern
