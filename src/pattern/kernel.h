// The physical-optics kernel: the integrand at one point of the projected aperture.
//
// An initialising pass computes the surface point, the feed field and the induced
// current 2 n × H once per point number and keeps them; every further direction costs
// one phase factor and one projection per point. The direction steps are inline and
// split in two, so that the integration can run the library's sincos over a whole circle
// in a loop of its own and then the projections in another.
#pragma once

#include <cmath>

#include "pattern/complex.h"
#include "pattern/engine_state.h"

namespace pattern {

// Prints the fatal capacity message on standard output and ends the program (status 1).
[[noreturn]] void vintgd_dimensions_exceeded();

// The initialising part of VINTGD: fills the caches of point IPT and gives the feed power
// flux DP per unit of projected area there.
void vintgd_initialise_point(int IPT, float RI, float PHII, float& DP, float& D0, float& F,
                             float& XELEM, float& YELEM, float& ZELEM, float& AZIMUT, float& ELEVAT,
                             float& E, float& H, float& PHIPOL);

// Step 2 of VINTGD: the direction values, refreshed at point number 1.
inline void vintgd_refresh_direction(float THETA, float PHI) {
    EngineState& s = engine;
    s.SINT = static_cast<float>(std::sin(double(THETA)));
    s.COST = static_cast<float>(std::cos(double(THETA)));
    s.SINP = static_cast<float>(std::sin(double(PHI)));
    s.COSP = static_cast<float>(std::cos(double(PHI)));
    s.RHATX = static_cast<float>(double(s.SINT) * s.COSP);
    s.RHATY = static_cast<float>(double(s.SINT) * s.SINP);
    s.RHATZ = s.COST;
}

// The phase factor e^(j·TWOPI·r̂·r′) of point IPT, kept in COSPH, SINPH.
inline void vintgd_phase_factor(int IPT) {
    constexpr float TWOPI = 6.2831855f;
    EngineState& s = engine;
    const float phase = DOTPRO(s.X[IPT], s.Y[IPT], s.Z[IPT], s.RHATX, s.RHATY, s.RHATZ);
    ::sincos(double(TWOPI) * phase, &s.SINPH[IPT], &s.COSPH[IPT]);
}

// The phase factors of the points first ... first + count − 1 in one loop, so that the
// loop around the library's sincos carries nothing else.
inline void vintgd_phase_factors(int first, int count) {
    for (int IPT = first; IPT < first + count; ++IPT)
        vintgd_phase_factor(IPT);
}

// The direction values as doubles, read once for a run of points. COST·COSP and
// COST·SINP of two floats are exact in double.
struct Direction {
    double SINT = 0, SINP = 0, COSP = 0, COSTCOSP = 0, COSTSINP = 0;
};
inline Direction direction_values() {
    const EngineState& s = engine;
    return {s.SINT, s.SINP, s.COSP, double(s.COST) * s.COSP, double(s.COST) * s.SINP};
}

// Steps 3 to 5 of VINTGD for point IPT, once its phase factor is known, with DE scaled
// by the integration weight w. w is a power of two, so the scaling is exact.
inline void vintgd_project(const Direction& d, int IPT, complex* DE, double w = 1) {
    const EngineState& s = engine;
    const complex VJSX = s.VJSX[IPT], VJSY = s.VJSY[IPT], VJSZ = s.VJSZ[IPT];
    const complex VJTHE = VJSX * d.COSTCOSP + VJSY * d.COSTSINP - VJSZ * d.SINT;
    const complex VJPHI = -VJSX * d.SINP + VJSY * d.COSP;
    const complex EXP = complex(s.COSPH[IPT], s.SINPH[IPT]) * (double(s.PROFAC[IPT]) * w);
    DE[1] = VJTHE * EXP;
    DE[2] = VJPHI * EXP;
}

// DE[1], DE[2]: θ and φ components of J e^(j2π r̂·r′) per unit of projected area at point
// IPT for the direction (THETA, PHI); DE[0] is not written. DP only when IINIT = 1.
// The integration's further passes use the three steps above circle by circle instead,
// with the same arithmetic.
inline void VINTGD(int IPT, float RI, float PHII, int IINIT, complex* DE, float& DP, float& THETA,
                   float& PHI, float& D0, float& F, float& XELEM, float& YELEM, float& ZELEM,
                   float& AZIMUT, float& ELEVAT, float& E, float& H, float& PHIPOL) {
    // Past the caches' capacity an initialising pass ends the program with its message, and
    // so does a later pass on a larger grid than the initialising one, which would read past
    // the caches.
    if (IPT > IPTMAX) vintgd_dimensions_exceeded();
    if (IINIT == 1)
        vintgd_initialise_point(IPT, RI, PHII, DP, D0, F, XELEM, YELEM, ZELEM, AZIMUT, ELEVAT, E, H,
                                PHIPOL);
    if (IPT == 1) vintgd_refresh_direction(THETA, PHI);
    vintgd_phase_factor(IPT);
    vintgd_project(direction_values(), IPT, DE);
}

} // namespace pattern
