// The inner loop of the near-field radiation: one target, all sources. Internal to the
// radiation verb and its benchmark.
#pragma once

#include <cstddef>
#include <vector>

#include "fullpo/surface_grid.h"

namespace fullpo {

struct SurfaceCurrents;

// Sources in structure-of-arrays form, weights folded into the currents, padded with
// zero currents to a multiple of 4 points.
struct PackedSources {
    std::vector<double> x, y, z;
    std::vector<double> jxr, jxi, jyr, jyi, jzr, jzi;
    std::size_t n = 0; // padded count
};
PackedSources pack_sources(const SurfaceGrid& g, const SurfaceCurrents& c);

// Raw sums of the formulas in radiation.h without their constant factors:
// e = Σ w e^(−jkR)/R {A J − B (R̂·J) R̂}, h = Σ w e^(−jkR)/R (1 + 1/(jkR)) J × R̂,
// as (x re, x im, y re, y im, z re, z im).
struct NearSums {
    double e[6] = {};
    double h[6] = {};
};

NearSums near_sum_scalar(const PackedSources& s, double tx, double ty, double tz);
NearSums near_sum_avx2(const PackedSources& s, double tx, double ty, double tz);

// The floor the kernel is measured against: Σ e^(−jkR) over the same points, with the
// same distance and phase reduction (benchmark only).
void exp_floor_avx2(const PackedSources& s, double tx, double ty, double tz, double out[2]);

} // namespace fullpo
