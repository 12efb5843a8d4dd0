// The engine radiating any feed of the feed interface (feeds::Feed) instead of its own
// raised cosine: the feed's far field radiated from the phase centre at the focus,
// E = far_field(θ, φ)·e^(−j2πr)/r, H = r̂ × E/η, evaluated point by point in the
// initialising pass (the scalar path; later passes are the same as for the raised cosine).
// The feed is placed as the raised cosine is (EngineState::AZIMUT, ELEVAT), its E-plane in
// the x–z plane, and its power is that of the feed interface, 4π.
#pragma once

#include "pattern/complex.h"
#include "pattern/engine_state.h"

namespace pattern {

// The total power of a feed of the feed interface, in the engine's units.
float general_feed_power();

// Incident fields, in reflector components, of s.general_feed at the reflector point
// (X, Y, Z), which must not be the phase centre.
void general_feed_field(const EngineState& s, float X, float Y, float Z, complex& EX, complex& EY,
                        complex& EZ, complex& HX, complex& HY, complex& HZ);

// initialise_circle for s.general_feed: the caches and DP of the circle's points.
void initialise_circle_general(EngineState& s, int first, int count, float RI, float HPHI);

// The Ludwig-3 far field of the last PATTER call (A. C. Ludwig, "The definition of cross
// polarization", IEEE Trans. AP-21, 1973; reference polarisation x), scaled so that |co|²
// and |cx|² are the gains over isotropic (the linear values of ECOGDB and ECXGDB, without
// their floor).
struct LudwigField {
    complex co, cx;
};
LudwigField last_far_field(const EngineState& s);

} // namespace pattern
