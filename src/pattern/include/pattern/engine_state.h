// The pattern engine's state: the driver's parameter block, the kernel's direction values
// and its per-point caches. The caller owns it (the interactive program one, each thread
// of a study its own) and passes it to every engine call; no engine function touches any
// other mutable state, so distinct objects may be used on distinct threads at once.
#pragma once

#include "numeric/vector_path.h"
#include "pattern/complex.h"

namespace feeds {
class Feed;
}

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

// One circle of the integration grid: its points first ... first + count − 1, the J-th
// of them at radius RI and angle (J − 1)·HPHI; HPHIO3 = HPHI/3 as the integration rounds it.
struct Circle {
    int first = 1;
    int count = 0;
    float RI = 0;
    float HPHI = 0;
    float HPHIO3 = 0;
};

// Which loops the kernel runs (numeric/vector_path.h): the vector path where the processor
// has AVX2 (automatic, avx2, avx2_single alike) or the scalar reference path of the same
// arithmetic.
using ::KernelPath;

struct EngineState {
    CapacityStop capacity_stop = CapacityStop::exit_program;
    KernelPath path = KernelPath::automatic;
    // A feed other than the raised cosine of E and H, radiated from the phase centre with
    // its far field (general_feed.h); null for the raised cosine. Read by initialising calls.
    const feeds::Feed* general_feed = nullptr;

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
    complex ECO, ECX; // Ludwig-3 co- and cross-polar far field of the last call (unscaled)

    // --- Observation direction of the current call ---
    float THETA = 0; // rad, from +z
    float PHI = 0;   // rad, from +x toward +y

    // --- Direction values of the kernel, refreshed at point number 1 ---
    float SINT = 0, COST = 0, SINP = 0, COSP = 0;
    float RHATX = 0, RHATY = 0, RHATZ = 0;

    // --- Values a cut's further passes would compute again unchanged, each with the
    // arguments (bit patterns for the angles) it was computed from ---
    bool phi_known = false; // SINP, COSP are those of phi_of
    float phi_of = 0;
    bool ludwig_known = false; // ludwig_sin, ludwig_cos: sin and cos of PHI − PHIPOL
    float ludwig_phi = 0, ludwig_phipol = 0, ludwig_sin = 0, ludwig_cos = 0;
    bool spill_known = false; // spill: the spillover loss of spill_pwrr and spill_pfeed
    float spill_pwrr = 0, spill_pfeed = 0, spill = 0;
    // The circles of the last grid integrated, when it has at most grid_circles_max
    // circles and counts none below 0 (then a pass goes to the kernel as one batch).
    static constexpr int grid_circles_max = 64;
    bool grid_known = false;
    float grid_RMIN = 0, grid_RMAX = 0;
    int grid_NRADAL = 0, grid_n = 0;
    Circle grid[grid_circles_max];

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

    // --- The caches again as the vector path reads them: the currents with real and
    // imaginary parts apart, the surface point widened to double, and PROFAC times the
    // periodic Simpson weight of the point on its circle (2 for odd J, 4 for even J) ---
    double JXR[IPTMAX + 1 + vector_tail] = {}, JXI[IPTMAX + 1 + vector_tail] = {};
    double JYR[IPTMAX + 1 + vector_tail] = {}, JYI[IPTMAX + 1 + vector_tail] = {};
    double JZR[IPTMAX + 1 + vector_tail] = {}, JZI[IPTMAX + 1 + vector_tail] = {};
    double XD[IPTMAX + 1 + vector_tail] = {}, YD[IPTMAX + 1 + vector_tail] = {};
    double ZD[IPTMAX + 1 + vector_tail] = {};
    double WPROFAC[IPTMAX + 1 + vector_tail] = {};

    // --- A further pass of the vector path deals a batch's circles to four lanes, each
    // lane a run of whole circles, so that the four lanes of a vector are four circles'
    // sums and no transposition is needed; lane l of lane_step[t] is step t of lane l.
    // Filled from the caches above at the first further pass after an initialising call ---
    static constexpr int lane_steps_max = (IPTMAX + 3) / 4 + 64;
    // One step of the four lanes, kept together so that a pass reads one stream: the
    // currents, their φ parts −VJSX·SINP + VJSY·COSP, and as floats (the values are
    // floats) the weighted PROFAC and the surface point.
    struct alignas(32) LaneStep {
        double XR[4], XI[4], YR[4], YI[4], ZR[4], ZI[4], PR[4], PI[4];
        float W[4], X[4], Y[4], Z[4];
    };
    bool lanes_known = false; // the lanes hold the caches for lanes_first, lanes_count
    int lanes_n = 0, lanes_steps = 0;
    int lanes_first[grid_circles_max] = {}, lanes_count[grid_circles_max] = {};
    // The steps at which a lane's circle ends or begins, in order, the last of them
    // lanes_steps; at each, an all-ones mask for the lanes whose sums go on (0 where a
    // circle begins). A circle's sums are those of its lane just before the bound after
    // its last point.
    int lane_bound[grid_circles_max + 1] = {};
    alignas(32) unsigned long long lane_bound_keep[grid_circles_max + 1][4] = {};
    int circle_lane[grid_circles_max] = {}, circle_bound[grid_circles_max] = {};
    // The φ parts are those of lane_sinp, lane_cosp (bit patterns).
    bool lane_phi_known = false;
    float lane_sinp = 0, lane_cosp = 0;
    LaneStep lane_step[lane_steps_max] = {};
};

// Whether s runs the vector path: asked for, and AVX2 present.
bool uses_vector_path(const EngineState& s);

} // namespace pattern
