// The physical-optics kernel: the integrand at one point of the projected aperture.
//
// An initialising pass computes the surface point, the feed field and the induced
// current 2 n × H once per point number and keeps them; every further direction costs
// one phase factor and one projection per point. The direction part is inline so that
// the integration loop carries no call per point.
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

// DE[1], DE[2]: θ and φ components of J e^(j2π r̂·r′) per unit of projected area at point
// IPT for the direction (THETA, PHI); DE[0] is not written. DP only when IINIT = 1.
inline void VINTGD(int IPT, float RI, float PHII, int IINIT, complex* DE, float& DP, float& THETA,
                   float& PHI, float& D0, float& F, float& XELEM, float& YELEM, float& ZELEM,
                   float& AZIMUT, float& ELEVAT, float& E, float& H, float& PHIPOL) {
    constexpr float TWOPI = 6.2831855f;
    EngineState& s = engine;
    if (IINIT == 1) {
        vintgd_initialise_point(IPT, RI, PHII, DP, D0, F, XELEM, YELEM, ZELEM, AZIMUT, ELEVAT, E, H,
                                PHIPOL);
    } else if (IPT > IPTMAX) {
        // A later pass on a larger grid than the initialising one would read past the
        // caches.
        vintgd_dimensions_exceeded();
    }
    if (IPT == 1) {
        s.SINT = static_cast<float>(std::sin(double(THETA)));
        s.COST = static_cast<float>(std::cos(double(THETA)));
        s.SINP = static_cast<float>(std::sin(double(PHI)));
        s.COSP = static_cast<float>(std::cos(double(PHI)));
        s.RHATX = static_cast<float>(double(s.SINT) * s.COSP);
        s.RHATY = static_cast<float>(double(s.SINT) * s.SINP);
        s.RHATZ = s.COST;
    }
    const double SINT = s.SINT, COST = s.COST, SINP = s.SINP, COSP = s.COSP;
    const complex VJSX = s.VJSX[IPT], VJSY = s.VJSY[IPT], VJSZ = s.VJSZ[IPT];
    const complex VJTHE = VJSX * COST * COSP + VJSY * COST * SINP - VJSZ * SINT;
    const complex VJPHI = -VJSX * SINP + VJSY * COSP;
    const float phase = DOTPRO(s.X[IPT], s.Y[IPT], s.Z[IPT], s.RHATX, s.RHATY, s.RHATZ);
    const complex EXP = exp(complex(0, double(TWOPI) * phase)) * double(s.PROFAC[IPT]);
    DE[1] = VJTHE * EXP;
    DE[2] = VJPHI * EXP;
}

} // namespace pattern
