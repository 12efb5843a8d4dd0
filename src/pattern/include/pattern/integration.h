// Integration of the kernel over the annulus RMIN ≤ ρ ≤ RMAX of the projected aperture:
// composite Simpson in ρ, periodic Simpson in φ′, with as many angular points on a circle
// as its radius warrants.
#pragma once

#include "pattern/complex.h"
#include "pattern/engine_state.h"

namespace pattern {

// Rounds n up to even (n ← 2·((n + 1) div 2), div rounding toward −∞); 0 becomes 2.
inline int round_up_to_even(int n) {
    const int r = ((n + 1) >> 1) * 2;
    return r == 0 ? 2 : r;
}

// ETOT[1], ETOT[2]: θ and φ components of the current integral for the direction
// (THETA, PHI); ETOT[0] is not written. PWRR, the intercepted feed power, only when
// IINIT = 1. A pass with IINIT ≠ 1 must use the RMIN, RMAX and NRADAL of the last
// initialising pass: the point numbering is the key of the kernel's caches. A grid past
// the caches' capacity stops as s.capacity_stop says, computing nothing.
EngineStatus SMPSON(EngineState& s, int IINIT, float RMIN, float RMAX, int NRADAL, complex* ETOT,
                    float& PWRR, float THETA, float PHI);

// Number of integration points the grid of (RMIN, RMAX, NRADAL) visits.
int smpson_point_count(float RMIN, float RMAX, int NRADAL);

// The widest angle from the axis (rad) whose far field the grid of (RMIN, RMAX, NRADAL)
// resolves. The integrand turns along the aperture at most at 2π·2 sin(θ/2) rad per λ (the
// path from the focus to the aperture plane is the same from every point). Simpson's
// weights 4, 2, 4, ... are 4/3 of the rule of step h less 1/3 of the rule of step 2h, h the
// grid's widest spacing (radial, or between neighbours on a circle); the latter raises an
// image of the main beam where the integrand turns once per 2h. Below half that, a
// direction lies nearer to the main beam than to its image: 2 sin(θ/2) < λ/(4h). For the
// least density (14) that is about 255/D deg.
double widest_resolved_angle(float RMIN, float RMAX, int NRADAL);

// The least even NRADAL, from least up, whose grid resolves angle (rad) and fits the
// engine's capacity; 0 when none does.
int NRADAL_resolving(float RMIN, float RMAX, int least, double angle);

} // namespace pattern
