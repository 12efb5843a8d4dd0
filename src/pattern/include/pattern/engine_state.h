// The pattern engine's state: the driver's parameter block, the kernel's direction values
// and its per-point caches. The caller owns it (the interactive program one, each thread
// of a study its own) and passes it to every engine call; no engine function touches any
// other mutable state, so distinct objects may be used on distinct threads at once.
#pragma once

#include "pattern/complex.h"

namespace pattern {

constexpr int IPTMAX = 2001; // capacity of the per-point caches
// Entries past IPTMAX that the vector path may read (and ignore) at the end of a grid.
constexpr int vector_tail = 3;

// What an integration grid beyond the caches' capacity does.
enum class CapacityStop {
    exit_program, // prints "FATAL PROBLEM (VINTGD): SUBROUTINE  DIMENSIONS EXCEEDED", exits 1
    report,       // the call returns EngineStatus::capacity_exceeded and computes nothing
};

enum class EngineStatus { ok, capacity_exceeded };

// Which loops the kernel runs: the vector path (where the processor has AVX2) or the
// scalar reference path of the same arithmetic.
enum class KernelPath { automatic, scalar };

struct EngineState {
    CapacityStop capacity_stop = CapacityStop::exit_program;
    KernelPath path = KernelPath::automatic;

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
    float X[IPTMAX + 1 + vector_tail] = {}; // λ, surface point
    float Y[IPTMAX + 1 + vector_tail] = {};
    float Z[IPTMAX + 1 + vector_tail] = {};
    complex VJSX[IPTMAX + 1]; // surface current 2 n × H
    complex VJSY[IPTMAX + 1];
    complex VJSZ[IPTMAX + 1];
    float PROFAC[IPTMAX + 1 + vector_tail] = {}; // surface area per unit of projected area

    // --- Phase factors e^(j2π r̂·r′) of the current direction, by point number ---
    double COSPH[IPTMAX + 1 + vector_tail] = {};
    double SINPH[IPTMAX + 1 + vector_tail] = {};

    // --- Feed power flux per unit of projected area, of the initialising pass ---
    float DP[IPTMAX + 1] = {};

    // --- The currents again, real and imaginary parts apart, for the vector path ---
    double JXR[IPTMAX + 1 + vector_tail] = {}, JXI[IPTMAX + 1 + vector_tail] = {};
    double JYR[IPTMAX + 1 + vector_tail] = {}, JYI[IPTMAX + 1 + vector_tail] = {};
    double JZR[IPTMAX + 1 + vector_tail] = {}, JZI[IPTMAX + 1 + vector_tail] = {};
    double PHASE[IPTMAX + 1 + vector_tail] = {}; // rad, TWOPI·r̂·r′ of the current direction
};

// Whether s runs the vector path: asked for, and AVX2 present.
bool uses_vector_path(const EngineState& s);

} // namespace pattern
