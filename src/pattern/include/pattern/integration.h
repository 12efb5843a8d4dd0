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

} // namespace pattern
