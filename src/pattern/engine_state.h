// The pattern engine's state: the driver's parameter block, the kernel's direction values
// and its per-point caches. One instance for the whole run; the engine is not re-entrant.
#pragma once

#include "pattern/complex.h"

namespace pattern {

constexpr int IPTMAX = 2001; // capacity of the per-point caches

struct EngineState {
    // --- Reflector, feed and normalisation of the last initialising call ---
    float D = 0;     // λ, aperture diameter
    float F = 0;     // λ, focal length
    float D0 = 0;    // λ, x of the aperture centre
    float RMIN = 0;  // λ, inner radius of the integrated annulus
    float RMAX = 0;  // λ, outer radius, D/2
    float E = 0;     // feed E-plane exponent
    float H = 0;     // feed H-plane exponent
    float XELEM = 0; // λ, feed phase centre: always the focus
    float YELEM = 0;
    float ZELEM = 0;
    float AZIMUT = 0; // rad, feed turn about x: π, looking toward the vertex
    float ELEVAT = 0; // rad, feed tilt
    float PHIPOL = 0; // rad, reference polarisation along x
    float PIOET0 = 0; // π/η
    float PFEED = 0;  // total power radiated by the feed model
    complex VJET02;   // −jη/2, current integral to far field
    float PWRR = 0;   // feed power intercepted by the reflector

    // --- Observation direction of the current call ---
    float THETA = 0; // rad, from +z
    float PHI = 0;   // rad, from +x toward +y

    // --- Direction values of the kernel, refreshed at point number 1 ---
    float SINT = 0, COST = 0, SINP = 0, COSP = 0;
    float RHATX = 0, RHATY = 0, RHATZ = 0;

    // --- Per-point caches, indexed by point number 1 ... IPTMAX (entry 0 unused) ---
    float X[IPTMAX + 1] = {}; // λ, surface point
    float Y[IPTMAX + 1] = {};
    float Z[IPTMAX + 1] = {};
    complex VJSX[IPTMAX + 1]; // surface current 2 n × H
    complex VJSY[IPTMAX + 1];
    complex VJSZ[IPTMAX + 1];
    float PROFAC[IPTMAX + 1] = {}; // surface area per unit of projected area

    // --- Phase factors e^(j2π r̂·r′) of the current direction, by point number ---
    double COSPH[IPTMAX + 1] = {};
    double SINPH[IPTMAX + 1] = {};
};

extern EngineState engine;

// Puts the engine back to its state at load: everything zero.
void reset_engine_state();

} // namespace pattern
