// The one verb of the model: electric surface currents on a sampled surface radiate
// fields at target points (near, by the exact free-space dyadic Green's function) or in
// directions (far). Lengths in wavelengths, k = 2π, e^(+jωt).
//
//   E(r) = −(jkη/4π) Σ w J' e^(−jkR)/R {[1 + 1/(jkR) + 1/(jkR)²] J
//                                        − [1 + 3/(jkR) + 3/(jkR)²] (R̂·J) R̂}
//   H(r) =  (jk/4π)  Σ w e^(−jkR)/R [1 + 1/(jkR)] J × R̂
//   r·E·e^(jkr) = −(jkη/4π) Σ w [J − (r̂·J) r̂] e^(jk r̂·r')      (far)
//
// For one short element these are the fields of the infinitesimal dipole (C. A. Balanis,
// Antenna Theory: Analysis and Design, the infinitesimal dipole's fields, eqs. 4-8a–c and
// 4-10); measured (tests/fullpo): both loops give them within a relative 1e-12 at 0.05 to
// 40 wavelengths, and the far-field step gives the near field at 10⁶ λ within a relative 1e-4.
//
// Memory grows with the two point sets, never with their product. Every target is
// summed by one thread over the sources in a fixed order, so the result is the same
// for any number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "fullpo/surface_grid.h"
#include "numeric/vector_path.h"

namespace fullpo {

using numeric::cplx;

// The surface current density J on each point of a grid (its weight applied later).
struct SurfaceCurrents {
    std::vector<CVec3> j;
};

// Reports the fraction of the work done (0 … 1), on the caller's thread; returns true
// to stop the computation.
using ProgressCallback = std::function<bool(double done)>;

// Which inner loop to run (numeric/vector_path.h): automatic is avx2_single where the
// processor has AVX2 and FMA (cpu_has_avx2_fma), else scalar; avx2 is the loop in double
// precision throughout; a path the processor lacks runs scalar.
using ::KernelPath;

// The work between two chances to stop, in source–target pairs: the near-field step
// runs in chunks of near_targets_per_chunk(sources) targets (at least one), every thread
// looks at the stop flag before each chunk, and the caller's thread reports after each
// chunk of its own. A pair costs about a nanosecond on one core, so a chunk is a few
// milliseconds of work whatever the size. The far field runs in chunks of one direction.
constexpr std::size_t pairs_per_poll = std::size_t(1) << 21;
std::size_t near_targets_per_chunk(std::size_t sources);

// E and H of the currents at each target. Progress is reported as the fraction
// progress_from + (progress_to − progress_from)·(targets done). Returns false when the
// callback stopped it (the fields are then incomplete).
bool radiate_near(const SurfaceGrid& source, const SurfaceCurrents& currents,
                  const std::vector<Vec3>& targets, std::vector<CVec3>& e, std::vector<CVec3>& h,
                  const ProgressCallback& progress = {}, double progress_from = 0,
                  double progress_to = 1, KernelPath path = KernelPath::automatic);

// The far field r·E·e^(jkr) in each unit direction, phase referred to the origin.
std::vector<CVec3> radiate_far(const SurfaceGrid& source, const SurfaceCurrents& currents,
                               const std::vector<Vec3>& directions);
// The same into out, with progress reported as radiate_near reports it; false when the
// callback stopped it.
bool radiate_far(const SurfaceGrid& source, const SurfaceCurrents& currents,
                 const std::vector<Vec3>& directions, std::vector<CVec3>& out,
                 const ProgressCallback& progress, double progress_from = 0,
                 double progress_to = 1);

} // namespace fullpo
