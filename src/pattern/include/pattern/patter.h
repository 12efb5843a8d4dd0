// The physical-optics pattern engine's entry point.
#pragma once

#include "pattern/engine_state.h"

namespace pattern {

// Co-polar and cross-polar gain (dBi, referred to the whole feed power) in the direction
// (THETAP, PHIP) of a paraboloid of diameter DPAR and focal length FPAR, offset D0PAR,
// integrated from radius rmin outward and fed at its focus by a raised-cosine feed
// (exponents EEXPF, HEXPF, tilt ELEVAF), and the spillover loss in dB.
//
// IINIT = 1 initialises: it takes the reflector and feed, computes the feed power and
// caches the surface currents. Any other IINIT reuses the last initialisation (its
// geometry arguments are ignored) and changes only the direction; NRADAL must be that
// of the initialising call. Gains below −200 dB read −200; an intercepted power
// fraction of 1e-20 or less reads as a spillover loss of 200 dB. s is the engine object
// that keeps the initialisation. A grid past the engine's capacity returns
// capacity_exceeded (outputs untouched) or ends the program, as s.capacity_stop says.
EngineStatus PATTER(EngineState& s, float DPAR, float rmin, float FPAR, float D0PAR, float EEXPF,
                    float HEXPF, float ELEVAF, float THETAP, float PHIP, int NRADAL, float& ECOGDB,
                    float& ECXGDB, float& SUBSPL, int IINIT);

} // namespace pattern
