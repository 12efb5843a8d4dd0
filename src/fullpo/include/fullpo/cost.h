// What a full-model computation costs and where physical optics holds, known before any
// of the work is done.
//
// Cost: the near-field step sums every subreflector point at every main-reflector point,
// so its time grows as N_sub·N_main, which is D⁴ for a design scaled with D (both point
// counts grow as D²); the far field adds N_main per direction. Memory grows as
// N_sub + N_main. The point counts are those of the grids the computation makes (found
// from the rings without making them), the bytes per point those of the arrays alive
// together in the near-field step, the largest moment of the computation.
//
// Validity: physical optics takes each reflector's currents as those of its tangent
// plane, which holds for a surface many wavelengths across; below a few wavelengths the
// edge currents are most of the current and the figures mean nothing (an aperture
// efficiency above 1 is the sign). The model refuses a subreflector whose smallest rim
// width is under min_po_width wavelengths, or a main reflector of a smaller diameter.
#pragma once

#include <cstddef>
#include <string>

#include "fullpo/radiation.h"
#include "fullpo/surface_grid.h"

namespace fullpo {

// The smallest reflector, in wavelengths, that the full model computes.
constexpr double min_po_width = 5.0;

// The subreflector's smallest width across its rim, in wavelengths: the least distance
// between two rim points on opposite sides of the feed cone's axis.
double subreflector_rim_width(const ReflectorSystem& s);

// Whether both reflectors are large enough for physical optics; the reason in *why if not.
bool large_enough_for_po(const ReflectorSystem& s, std::string* why);

// Bytes per grid point alive together in the near-field step: on the subreflector its
// grid (points, normals, weights), its currents and their packed copy; on the main
// reflector its grid, the targets, E, H, the currents and the flux.
constexpr std::size_t bytes_per_sub_point = 7 * sizeof(double) + sizeof(CVec3) +
                                            9 * sizeof(double) + 6 * sizeof(float);
constexpr std::size_t bytes_per_main_point =
    7 * sizeof(double) + sizeof(Vec3) + 3 * sizeof(CVec3) + sizeof(double);

struct FullPoCost {
    std::size_t sub_points = 0;
    std::size_t main_points = 0;
    double bytes = 0;   // the peak of the arrays above
    double seconds = 0; // the estimated time with `threads` threads
    int threads = 1;
};

// The cost of the chain with these densities and `directions` far-field directions, on
// this machine's threads (the kernel chosen as path chooses it).
FullPoCost estimate_cost(const ReflectorSystem& s, const GridDensity& density,
                         std::size_t directions, KernelPath path = KernelPath::automatic);

// The memory this process can still take, in bytes: the least of the system's available
// memory (MemAvailable), the room left under the control groups' memory.max, and the
// room left under RLIMIT_AS and RLIMIT_DATA. Infinity when none can be read.
double available_memory();

// "376 MB", "9.5 GB"; "2.5 s", "2 min 33 s", "28 h".
std::string bytes_text(double bytes);
std::string duration_text(double seconds);

} // namespace fullpo
