/*
 * Turns reflector points into cached surface currents, and the caches into weighted field sums for
 * one direction. Initialising a point leaves its position, current and PROFAC in EngineState under
 * the point number, where the sums read them. So initialisation must come before circle_sums, and
 * so must vintgd_refresh_direction whenever the direction changes. Batches of circles go to the
 * AVX2 loops when uses_vector_path(s) holds, otherwise to the scalar loops.
 */
#include "pattern/kernel.h"

#include <cstdio>
#include <cstdlib>

#include "pattern/feed.h"
#include "pattern/general_feed.h"
#include "pattern/surface.h"

namespace pattern {

void vintgd_dimensions_exceeded() {
    std::fputs(vintgd_capacity_text, stdout);
    std::exit(1);
}

void vintgd_initialise_point(EngineState& s, int IPT, float RI, float PHII, float& DP) {
    float VNSX = 0, VNSY = 0, VNSZ = 0;
    place_point(s, IPT, RI, PHII, VNSX, VNSY, VNSZ);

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
    // The normal points toward the focus, so power arriving from the feed has a negative dot
    // product with it, and the minus makes DP positive. Dividing by the normal's z component
    // refers the flux to projected area: a component of 0.8 raises it 1.25 times.
    const complex CTEMP = -(SPOYNX * CVNSX + SPOYNY * CVNSY + SPOYNZ * CVNSZ);
    const float TEMP = fabs(DOTPRO(VNSX, VNSY, VNSZ, 0, 0, 1));
    DP = static_cast<float>(real(CTEMP / double(TEMP)));
}

void VINTGD(EngineState& s, int IPT, float RI, float PHII, int IINIT, complex* DE, float& DP,
            float THETA, float PHI) {
    if (IPT > IPTMAX) vintgd_dimensions_exceeded();
    if (IINIT == 1) vintgd_initialise_point(s, IPT, RI, PHII, DP);
    // A pass in a new direction must begin at point 1; other points reuse the direction values
    // already in s.
    if (IPT == 1) vintgd_refresh_direction(s, THETA, PHI);
    vintgd_phase_factor(s, IPT);
    vintgd_project(s, direction_values(s), IPT, DE);
}

namespace detail {

void fill_vector_caches(EngineState& s, int IPT, int J) {
    s.JXR[IPT] = s.VJSX[IPT].re, s.JXI[IPT] = s.VJSX[IPT].im;
    s.JYR[IPT] = s.VJSY[IPT].re, s.JYI[IPT] = s.VJSY[IPT].im;
    s.JZR[IPT] = s.VJSZ[IPT].re, s.JZI[IPT] = s.VJSZ[IPT].im;
    s.XD[IPT] = s.X[IPT], s.YD[IPT] = s.Y[IPT], s.ZD[IPT] = s.Z[IPT];
    // A PROFAC of 1.25 is kept as 2.5 for odd J and as 5 for even J.
    s.WPROFAC[IPT] = double(s.PROFAC[IPT]) * ((J % 2 == 0) ? 4.0 : 2.0);
}

void initialise_circles_scalar(EngineState& s, const Circle* circles, int n) {
    for (int i = 0; i < n; ++i) {
        const Circle& c = circles[i];
        for (int J = 1; J <= c.count; ++J) {
            const int IPT = c.first + J - 1;
            const float PHII = static_cast<float>(double(J - 1) * c.HPHI);
            vintgd_initialise_point(s, IPT, c.RI, PHII, s.DP[IPT]);
            fill_vector_caches(s, IPT, J);
        }
    }
}

void circle_sums_scalar(EngineState& s, const Circle& c, WeightOrder order, complex& sum1,
                        complex& sum2) {
    sum1 = complex(0, 0);
    sum2 = complex(0, 0);
    for (int IPT = c.first; IPT < c.first + c.count; ++IPT)
        vintgd_phase_factor(s, IPT);
    const Direction dir = direction_values(s);
    complex DE[3];
    // With count 4 the weights 2, 4, 2, 4 add to 12, and 12 · HPHI/3 with HPHI = 2π/4 gives 2π,
    // the whole circle.
    for (int J = 1; J <= c.count; ++J) {
        const double w = (J % 2 == 0) ? 4.0 : 2.0;
        if (order == WeightOrder::folded) {
            vintgd_project(s, dir, c.first + J - 1, DE, w);
            sum1 += DE[1];
            sum2 += DE[2];
        } else {
            vintgd_project(s, dir, c.first + J - 1, DE);
            sum1 += DE[1] * w;
            sum2 += DE[2] * w;
        }
    }
}

} // namespace detail

void initialise_circles(EngineState& s, const Circle* circles, int n) {
    // The lanes hold copies of the previous currents, and lanes_hold compares only point numbers
    // and counts, so a flag left set would let a further pass sum stale currents.
    s.lanes_known = false;
    if (s.general_feed) {
        for (int i = 0; i < n; ++i) {
            const Circle& c = circles[i];
            initialise_circle_general(s, c.first, c.count, c.RI, c.HPHI);
            // The vector path of circle_sums takes the currents from these copies, whichever feed
            // filled the caches.
            for (int J = 1; J <= c.count; ++J)
                detail::fill_vector_caches(s, c.first + J - 1, J);
        }
        return;
    }
    if (uses_vector_path(s)) return detail::initialise_circles_avx2(s, circles, n);
    detail::initialise_circles_scalar(s, circles, n);
}

void circle_sums(EngineState& s, const Circle* circles, int n, WeightOrder order, complex* sum1,
                 complex* sum2) {
    if (uses_vector_path(s)) return detail::circle_sums_avx2(s, circles, n, order, sum1, sum2);
    for (int i = 0; i < n; ++i)
        detail::circle_sums_scalar(s, circles[i], order, sum1[i], sum2[i]);
}

} // namespace pattern
