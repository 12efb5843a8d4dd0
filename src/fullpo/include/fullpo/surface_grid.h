// Reflector surfaces as quadrature grids: points, unit normals (on the lit side) and
// area weights, so that ∫ f dS ≈ Σ w_i f(p_i).
//
// Sampling rule: Gauss–Legendre in the radial parameter times the uniform (periodic
// trapezoidal) rule in azimuth, over the rim's parameter domain. With density ν points
// per wavelength, the radial order is ceil(ν·ℓ), ℓ the longest arc along the surface
// from the centre to the rim, and each ring carries ceil(ν·p) points, p its perimeter
// along the surface, rounded up to a multiple of 4 and at least 8. The subreflector is
// parametrised by the feed's polar angle θ ∈ [0, thetae] and azimuth about the untilted
// feed axis, the main reflector by the polar radius ρ ∈ [0, D/2] and azimuth about the
// aperture centre (Do, 0).
#pragma once

#include <cstddef>
#include <vector>

#include "fullpo/geometry.h"

namespace fullpo {

struct SurfaceGrid {
    std::vector<double> x, y, z;    // points
    std::vector<double> nx, ny, nz; // unit normals on the lit side
    std::vector<double> w;          // area weights, λ²
    int rings = 0;
    std::size_t size() const { return w.size(); }
    Vec3 point(std::size_t i) const { return {x[i], y[i], z[i]}; }
    Vec3 normal(std::size_t i) const { return {nx[i], ny[i], nz[i]}; }
    void add(Vec3 p, Vec3 n, double weight);
};

// Densities in points per wavelength. The defaults converge the boresight gain to well
// within 0.01 dB (doubling both changes it by less) on the start-up designs and the
// published worked examples.
struct GridDensity {
    double sub_per_lambda = 3.0;
    double main_per_lambda = 1.2;
};

// Gauss–Legendre nodes and weights on [−1, 1].
void gauss_legendre(int n, std::vector<double>& nodes, std::vector<double>& weights);

SurfaceGrid subreflector_grid(const ReflectorSystem& s, double per_lambda);
SurfaceGrid main_reflector_grid(const ReflectorSystem& s, double per_lambda);

// The number of points those grids hold, found without making them (0 for a density
// out of range).
std::size_t subreflector_grid_points(const ReflectorSystem& s, double per_lambda);
std::size_t main_reflector_grid_points(const ReflectorSystem& s, double per_lambda);

} // namespace fullpo
