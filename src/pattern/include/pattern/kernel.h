// The physical-optics kernel: the integrand at one point of the projected aperture.
//
// An initialising pass computes the surface point, the feed field and the induced
// current 2 n × H once per point number and keeps them; every further direction costs
// one phase factor and one projection per point. The integration runs whole circles at
// a time (circle_sums); VINTGD is the same arithmetic at a single point.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/constants.h"
#include "pattern/complex.h"
#include "pattern/engine_state.h"

namespace pattern {

// The fatal capacity message, as printed and as a study's fault column reports it.
inline constexpr char vintgd_capacity_text[] =
    "FATAL PROBLEM (VINTGD): SUBROUTINE  DIMENSIONS EXCEEDED";

// Prints the fatal capacity message on standard output and ends the program (status 1).
[[noreturn]] void vintgd_dimensions_exceeded();

// The initialising part of VINTGD: fills the caches of point IPT and gives the feed power
// flux DP per unit of projected area there.
void vintgd_initialise_point(EngineState& s, int IPT, float RI, float PHII, float& DP);

// Step 2 of VINTGD: the direction values, refreshed at point number 1.
inline void vintgd_refresh_direction(EngineState& s, float THETA, float PHI) {
    s.SINT = static_cast<float>(std::sin(double(THETA)));
    s.COST = static_cast<float>(std::cos(double(THETA)));
    // A cut keeps its PHI: its sine and cosine are taken once.
    if (!s.phi_known ||
        std::bit_cast<std::uint32_t>(PHI) != std::bit_cast<std::uint32_t>(s.phi_of)) {
        s.SINP = static_cast<float>(std::sin(double(PHI)));
        s.COSP = static_cast<float>(std::cos(double(PHI)));
        s.phi_of = PHI;
        s.phi_known = true;
    }
    s.RHATX = static_cast<float>(double(s.SINT) * s.COSP);
    s.RHATY = static_cast<float>(double(s.SINT) * s.SINP);
    s.RHATZ = s.COST;
}

// The phase factor e^(j·TWOPI·r̂·r′) of point IPT, kept in COSPH, SINPH.
inline void vintgd_phase_factor(EngineState& s, int IPT) {
    constexpr float TWOPI = constants::two_pi_f;
    const float phase = DOTPRO(s.X[IPT], s.Y[IPT], s.Z[IPT], s.RHATX, s.RHATY, s.RHATZ);
    ::sincos(double(TWOPI) * phase, &s.SINPH[IPT], &s.COSPH[IPT]);
}

// The direction values as doubles, read once for a run of points. COST·COSP and
// COST·SINP of two floats are exact in double.
struct Direction {
    double SINT = 0, SINP = 0, COSP = 0, COSTCOSP = 0, COSTSINP = 0;
};
inline Direction direction_values(const EngineState& s) {
    return {s.SINT, s.SINP, s.COSP, double(s.COST) * s.COSP, double(s.COST) * s.SINP};
}

// Steps 3 to 5 of VINTGD for point IPT, once its phase factor is known, with DE scaled
// by the integration weight w. w is a power of two, so the scaling is exact.
inline void vintgd_project(const EngineState& s, const Direction& d, int IPT, complex* DE,
                           double w = 1) {
    const complex VJSX = s.VJSX[IPT], VJSY = s.VJSY[IPT], VJSZ = s.VJSZ[IPT];
    const complex VJTHE = VJSX * d.COSTCOSP + VJSY * d.COSTSINP - VJSZ * d.SINT;
    const complex VJPHI = -VJSX * d.SINP + VJSY * d.COSP;
    const complex EXP = complex(s.COSPH[IPT], s.SINPH[IPT]) * (double(s.PROFAC[IPT]) * w);
    DE[1] = VJTHE * EXP;
    DE[2] = VJPHI * EXP;
}

// DE[1], DE[2]: θ and φ components of J e^(j2π r̂·r′) per unit of projected area at point
// IPT for the direction (THETA, PHI); DE[0] is not written. DP only when IINIT = 1.
// Past the caches' capacity it ends the program with its message.
void VINTGD(EngineState& s, int IPT, float RI, float PHII, int IINIT, complex* DE, float& DP,
            float THETA, float PHI);

// Fills the caches and DP of every point of circles[0 ... n − 1]. The circles' points
// must not overlap.
void initialise_circles(EngineState& s, const Circle* circles, int n);

// Each circle's sums over J = 1 ... count of the projections at point first + J − 1 for
// the current direction, in J order, each weighted by the periodic Simpson weight (2 for
// odd J, 4 for even J), into sum1[i] and sum2[i]. Initialising passes weight the
// projection after it is formed (weight_after), further passes fold the weight into the
// phase factor: the results are the same save where a product falls below the normal
// range.
enum class WeightOrder { folded, weight_after };
void circle_sums(EngineState& s, const Circle* circles, int n, WeightOrder order, complex* sum1,
                 complex* sum2);

namespace detail {
// The scalar loops, the reference of the vector path.
void initialise_circles_scalar(EngineState& s, const Circle* circles, int n);
void circle_sums_scalar(EngineState& s, const Circle& c, WeightOrder order, complex& sum1,
                        complex& sum2);
// The vector path's copies of the caches of point IPT (EngineState's JXR ... WPROFAC), from
// the caches the scalar loops fill; J is the point's number on its circle.
void fill_vector_caches(EngineState& s, int IPT, int J);
// The AVX2 versions of the circle loops, in their own translation unit.
void initialise_circles_avx2(EngineState& s, const Circle* circles, int n);
void circle_sums_avx2(EngineState& s, const Circle* circles, int n, WeightOrder order,
                      complex* sum1, complex* sum2);
// How many of d[0 ... n − 1] (n a multiple of 4) get a sine or cosine from the vector
// path's inline copy that differs in any bit from the library's; AVX2 only.
int inline_sincos_mismatches(const double* d, int n);
} // namespace detail

} // namespace pattern
