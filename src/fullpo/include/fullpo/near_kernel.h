// The inner loop of the near-field radiation: one target, all sources. Internal to the
// radiation verb and its benchmark.
#pragma once

#include <cstddef>
#include <vector>

#include "fullpo/surface_grid.h"

namespace fullpo {

struct SurfaceCurrents;

// Sources in structure-of-arrays form, weights folded into the currents, padded with
// zero currents to a multiple of 8 points. The currents are kept in single precision too
// (f), for the single-precision loop.
struct PackedSources {
    std::vector<double> x, y, z;
    std::vector<double> jxr, jxi, jyr, jyi, jzr, jzi;
    std::vector<float> fjxr, fjxi, fjyr, fjyi, fjzr, fjzi;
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
// The same in eight lanes: R² and the phase reduced modulo one wavelength in double
// precision (R by one Newton step from the single-precision 1/R), the rest (1/R from the
// reciprocal square root's estimate and a Newton step, R̂, sincos, the products) in
// single precision, the sums carried into double precision every 256 sources.
NearSums near_sum_avx2_single(const PackedSources& s, double tx, double ty, double tz);

// The far-field sum Σ w J e^(jk u·r') in the unit direction u, in double precision,
// as (x re, x im, y re, y im, z re, z im).
void far_sum_avx2(const PackedSources& s, double ux, double uy, double uz, double out[6]);

// The floor the kernel is measured against: Σ e^(−jkR) over the same points, with the
// same distance and phase reduction (benchmark only).
void exp_floor_avx2(const PackedSources& s, double tx, double ty, double tz, double out[2]);
// The same floor as the single-precision loop computes it: its distance, its phase
// reduction and its single-precision sincos, eight lanes.
void exp_floor_avx2_single(const PackedSources& s, double tx, double ty, double tz, double out[2]);

} // namespace fullpo
