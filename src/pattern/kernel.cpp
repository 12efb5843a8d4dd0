#include "pattern/kernel.h"

#include <cstdio>
#include <cstdlib>

#include "pattern/feed.h"
#include "pattern/general_feed.h"
#include "pattern/surface.h"

namespace pattern {

void vintgd_dimensions_exceeded() {
    std::fputs("FATAL PROBLEM (VINTGD): SUBROUTINE  DIMENSIONS EXCEEDED", stdout);
    std::exit(1);
}

void vintgd_initialise_point(EngineState& s, int IPT, float RI, float PHII, float& DP) {
    if (IPT > IPTMAX) vintgd_dimensions_exceeded();
    s.X[IPT] = static_cast<float>(double(RI) * std::cos(double(PHII)) + s.D0);
    s.Y[IPT] = static_cast<float>(double(RI) * std::sin(double(PHII)));

    float VNSX = 0, VNSY = 0, VNSZ = 0;
    SURFCE(s.X[IPT], s.Y[IPT], s.Z[IPT], VNSX, VNSY, VNSZ, s.F);

    complex EX, EY, EZ, HX, HY, HZ;
    FEED(s.X[IPT], s.Y[IPT], s.Z[IPT], EX, EY, EZ, HX, HY, HZ, s.XELEM, s.YELEM, s.ZELEM, s.AZIMUT,
         s.ELEVAT, s.E, s.H, s.PHIPOL);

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

void VINTGD(EngineState& s, int IPT, float RI, float PHII, int IINIT, complex* DE, float& DP,
            float THETA, float PHI) {
    if (IPT > IPTMAX) vintgd_dimensions_exceeded();
    if (IINIT == 1) vintgd_initialise_point(s, IPT, RI, PHII, DP);
    if (IPT == 1) vintgd_refresh_direction(s, THETA, PHI);
    vintgd_phase_factor(s, IPT);
    vintgd_project(s, direction_values(s), IPT, DE);
}

void initialise_circle(EngineState& s, int first, int count, float RI, float HPHI) {
    if (s.general_feed) {
        initialise_circle_general(s, first, count, RI, HPHI);
    } else if (uses_vector_path(s)) {
        detail::initialise_circle_avx2(s, first, count, RI, HPHI);
    } else {
        for (int J = 1; J <= count; ++J) {
            const int IPT = first + J - 1;
            const float PHII = static_cast<float>(double(J - 1) * HPHI);
            vintgd_initialise_point(s, IPT, RI, PHII, s.DP[IPT]);
        }
    }
    for (int IPT = first; IPT < first + count; ++IPT) {
        s.JXR[IPT] = s.VJSX[IPT].re, s.JXI[IPT] = s.VJSX[IPT].im;
        s.JYR[IPT] = s.VJSY[IPT].re, s.JYI[IPT] = s.VJSY[IPT].im;
        s.JZR[IPT] = s.VJSZ[IPT].re, s.JZI[IPT] = s.VJSZ[IPT].im;
    }
}

void circle_sums(EngineState& s, int first, int count, WeightOrder order, complex& sum1,
                 complex& sum2) {
    if (uses_vector_path(s)) return detail::circle_sums_avx2(s, first, count, order, sum1, sum2);
    for (int IPT = first; IPT < first + count; ++IPT)
        vintgd_phase_factor(s, IPT);
    const Direction dir = direction_values(s);
    complex DE[3];
    for (int J = 1; J <= count; ++J) {
        const double w = (J % 2 == 0) ? 4.0 : 2.0;
        if (order == WeightOrder::folded) {
            vintgd_project(s, dir, first + J - 1, DE, w);
            sum1 += DE[1];
            sum2 += DE[2];
        } else {
            vintgd_project(s, dir, first + J - 1, DE);
            sum1 += DE[1] * w;
            sum2 += DE[2] * w;
        }
    }
}

} // namespace pattern
