#include "fullpo/envelope_step.h"

#include <algorithm>
#include <cmath>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "feeds/feed.h"

namespace fullpo {

namespace {

using feeds::pi;

constexpr int half = envelope_order / 2;

// The spherical wave from F1 at r, e^(−jkR)/R, k = 2π; the phase reduced to a wavelength
// first, so that it keeps its precision far from F1.
cplx spherical_wave(Vec3 r) {
    const double d = std::sqrt(dot(r, r));
    return std::polar(1 / d, -2 * pi * std::fmod(d, 1.0));
}

// The Lagrange weights at s ∈ [0, 1) of the nodes −(half − 1) … half.
void lagrange_weights(double s, double w[envelope_order]) {
    for (int k = 0; k < envelope_order; ++k) {
        const int xk = k - (half - 1);
        double p = 1;
        for (int m = 0; m < envelope_order; ++m) {
            const int xm = m - (half - 1);
            if (m != k) p *= (s - xm) / double(xk - xm);
        }
        w[k] = p;
    }
}

// The lattice nodes' aperture coordinates (u, v), and the exact samples' points above them.
std::vector<Vec3> sample_points(const ReflectorSystem& s, const EnvelopeLattice& l) {
    std::vector<Vec3> points(l.samples);
    for (int i = 0; i < l.n; ++i)
        for (int j = 0; j < l.n; ++j) {
            const std::size_t k = l.index[std::size_t(i) * l.n + j];
            if (k != EnvelopeLattice::none)
                points[k] = s.main_point(s.design().Do + l.u0 + i * l.h, l.v0 + j * l.h);
        }
    return points;
}

// The field at r from the envelope's samples around it (u, v its aperture coordinates).
CVec3 interpolate(const EnvelopeLattice& l, const std::vector<CVec3>& env, double u, double v) {
    const double fu = (u - l.u0) / l.h, fv = (v - l.v0) / l.h;
    const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
    double wu[envelope_order], wv[envelope_order];
    lagrange_weights(fu - iu, wu);
    lagrange_weights(fv - iv, wv);
    CVec3 sum{};
    for (int a = 0; a < envelope_order; ++a) {
        const int i = iu + a - (half - 1);
        if (i < 0 || i >= l.n) continue;
        CVec3 row{};
        for (int b = 0; b < envelope_order; ++b) {
            const int j = iv + b - (half - 1);
            if (j < 0 || j >= l.n) continue;
            const std::size_t k = l.index[std::size_t(i) * l.n + j];
            if (k != EnvelopeLattice::none) row = row + cplx(wv[b]) * env[k];
        }
        sum = sum + cplx(wu[a]) * row;
    }
    return sum;
}

// Takes the spherical wave out of the samples' fields: f·R·e^(jkR).
void to_envelope(const std::vector<Vec3>& points, std::vector<CVec3>& f) {
    tbb::parallel_for(std::size_t(0), f.size(),
                      [&](std::size_t k) { f[k] = (1.0 / spherical_wave(points[k])) * f[k]; });
}

} // namespace

namespace {

// The lattice's nodes a side; 0 for no lattice (a spacing or a diameter out of range, or
// more than max_side nodes a side, where the exact step's size guard takes over).
constexpr double max_side = 2e4;

struct LatticeShape {
    int n = 0;
    double u0 = 0, r_max = 0;
};

LatticeShape lattice_shape(const DesignGeometry& g, double spacing) {
    LatticeShape s;
    if (!(spacing > 0) || !(g.D > 0) || !std::isfinite(g.D) || !(g.D / spacing < max_side))
        return s;
    // Every main-reflector point lies within D/2 of the centre; its stencil reaches half·h
    // along each axis, so the nodes within D/2 + half·h·√2 serve, with a node to spare.
    const double reach = g.D / 2 + (half + 1) * spacing;
    s.n = static_cast<int>(std::ceil(2 * reach / spacing)) + 1;
    s.u0 = -(s.n - 1) * spacing / 2;
    s.r_max = g.D / 2 + half * spacing * std::sqrt(2.0) + spacing;
    return s;
}

// Calls f(i, j) for the nodes that serve, row by row.
template <class F> void for_each_node(const LatticeShape& s, double spacing, const F& f) {
    for (int i = 0; i < s.n; ++i)
        for (int j = 0; j < s.n; ++j) {
            const double u = s.u0 + i * spacing, v = s.u0 + j * spacing;
            if (u * u + v * v <= s.r_max * s.r_max) f(i, j);
        }
}

} // namespace

EnvelopeLattice envelope_lattice(const DesignGeometry& g, double spacing) {
    EnvelopeLattice l;
    const LatticeShape shape = lattice_shape(g, spacing);
    if (shape.n == 0) return l;
    l.h = spacing;
    l.n = shape.n;
    l.u0 = l.v0 = shape.u0;
    l.index.assign(std::size_t(l.n) * l.n, EnvelopeLattice::none);
    for_each_node(shape, spacing,
                  [&](int i, int j) { l.index[std::size_t(i) * l.n + j] = l.samples++; });
    return l;
}

std::size_t envelope_samples(const DesignGeometry& g, double spacing) {
    std::size_t count = 0;
    for_each_node(lattice_shape(g, spacing), spacing, [&](int, int) { ++count; });
    return count;
}

double envelope_spacing(double D) {
    return envelope_spacing_factor * std::sqrt(std::fmax(D, 0.0));
}

bool fast_step_validated(const DesignGeometry& g) {
    return g.D >= fast_validated_min_d && g.D <= fast_validated_max_d;
}

bool fast_step_applies(const DesignGeometry& g, std::size_t main_points, double spacing) {
    if (!(g.D >= fast_validated_min_d)) return false;
    const std::size_t n = envelope_samples(g, spacing);
    return n > 0 && n < main_points;
}

bool radiate_by_envelope(const ReflectorSystem& system, const SurfaceGrid& sub,
                         const SurfaceCurrents& currents, const SurfaceGrid& main,
                         std::vector<CVec3>& e, std::vector<CVec3>& h, double spacing,
                         const ProgressCallback& progress, double progress_from, double progress_to,
                         KernelPath path) {
    const EnvelopeLattice l = envelope_lattice(system.design(), spacing);
    const std::vector<Vec3> points = sample_points(system, l);
    std::vector<CVec3> env_e, env_h;
    const double sampled = progress_from + 0.98 * (progress_to - progress_from);
    if (!radiate_near(sub, currents, points, env_e, env_h, progress, progress_from, sampled, path))
        return false;
    to_envelope(points, env_e);
    to_envelope(points, env_h);
    e.resize(main.size());
    h.resize(main.size());
    const double x0 = system.design().Do;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, main.size(), 1024),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              const cplx wave = spherical_wave(main.point(i));
                              const double u = main.x[i] - x0, v = main.y[i];
                              e[i] = wave * interpolate(l, env_e, u, v);
                              h[i] = wave * interpolate(l, env_h, u, v);
                          }
                      });
    return !(progress && progress(progress_to));
}

} // namespace fullpo
