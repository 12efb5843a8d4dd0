#include "pattern/kernel.h"

#include <cstdio>
#include <cstdlib>

#include "pattern/feed.h"
#include "pattern/surface.h"

namespace pattern {

void vintgd_dimensions_exceeded() {
    std::fputs("FATAL PROBLEM (VINTGD): SUBROUTINE  DIMENSIONS EXCEEDED", stdout);
    std::exit(1);
}

void vintgd_initialise_point(int IPT, float RI, float PHII, float& DP, float& D0, float& F,
                             float& XELEM, float& YELEM, float& ZELEM, float& AZIMUT, float& ELEVAT,
                             float& E, float& H, float& PHIPOL) {
    if (IPT > IPTMAX) vintgd_dimensions_exceeded();
    EngineState& s = engine;
    s.X[IPT] = static_cast<float>(double(RI) * std::cos(double(PHII)) + D0);
    s.Y[IPT] = static_cast<float>(double(RI) * std::sin(double(PHII)));

    float VNSX = 0, VNSY = 0, VNSZ = 0;
    SURFCE(s.X[IPT], s.Y[IPT], s.Z[IPT], VNSX, VNSY, VNSZ, F);

    complex EX, EY, EZ, HX, HY, HZ;
    FEED(s.X[IPT], s.Y[IPT], s.Z[IPT], EX, EY, EZ, HX, HY, HZ, XELEM, YELEM, ZELEM, AZIMUT, ELEVAT,
         E, H, PHIPOL);

    const complex CVNSX(VNSX, 0), CVNSY(VNSY, 0), CVNSZ(VNSZ, 0);
    CCRSPR(2.0 * CVNSX, 2.0 * CVNSY, 2.0 * CVNSZ, HX, HY, HZ, s.VJSX[IPT], s.VJSY[IPT],
           s.VJSZ[IPT]);
    // The normal's z component is positive and at most 1 (SURFCE), so no division by 0.
    s.PROFAC[IPT] = static_cast<float>(1.0 / fabs(DOTPRO(VNSX, VNSY, VNSZ, 0, 0, 1)));

    complex SPOYNX, SPOYNY, SPOYNZ;
    CCRSPR(EX, EY, EZ, conj(HX), conj(HY), conj(HZ), SPOYNX, SPOYNY, SPOYNZ);
    SPOYNX = SPOYNX / 2.0;
    SPOYNY = SPOYNY / 2.0;
    SPOYNZ = SPOYNZ / 2.0;
    const complex CTEMP = -(SPOYNX * CVNSX + SPOYNY * CVNSY + SPOYNZ * CVNSZ);
    const float TEMP = fabs(DOTPRO(VNSX, VNSY, VNSZ, 0, 0, 1));
    DP = static_cast<float>(real(CTEMP / double(TEMP)));
}

} // namespace pattern
