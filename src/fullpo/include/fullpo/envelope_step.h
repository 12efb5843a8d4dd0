// The fast near-field step: the field the subreflector's currents give on the main
// reflector, from far fewer exact evaluations.
//
// On the main reflector that field is a spherical wave from F1 (where the subreflector
// images the feed) times a slowly varying complex envelope: the feed's pattern carried
// over, and the subreflector's edge wave, whose ripple across the main reflector has a
// period of about λ·s/d (s the distance from the subreflector, d its width), several
// wavelengths for any design scaled with D. The step evaluates E and H exactly
// (radiate_near) on a square lattice over the aperture plane, on the paraboloid above
// it, divides out e^(−jkR)/R (R the distance from F1), interpolates each component by
// Lagrange polynomials of envelope_order points a side to every main-reflector point,
// and multiplies the spherical wave back. Memory grows with the lattice and the grids,
// never with their product.
#pragma once

#include <cstddef>
#include <vector>

#include "fullpo/geometry.h"
#include "fullpo/radiation.h"
#include "fullpo/surface_grid.h"

namespace fullpo {

// Which near-field step the full model runs: every main-reflector point exactly, the
// envelope sampled and interpolated, or (automatic) the fast step where it was checked
// (fast_step_validated) and the exact one elsewhere.
enum class Sampling { exact, fast, automatic };

// The lattice spacing of the envelope in wavelengths for a main reflector D λ across:
// envelope_spacing_factor·√D. The envelope's fastest change is at the main reflector's
// rim, across the transition of the subreflector's edge wave, whose width is the Fresnel
// zone √(λ·s), s the path from the subreflector's rim (about D for these designs); the
// lattice takes about a quarter of that. The points a side of its interpolation:
// envelope_order.
constexpr double envelope_spacing_factor = 0.25;
constexpr int envelope_order = 6;
double envelope_spacing(double D);

// The main-reflector diameters (λ) over which the fast step was checked against the
// exact one: below the first the full model runs the exact step, above the second its
// figures are flagged.
constexpr double fast_validated_min_d = 40.0;
constexpr double fast_validated_max_d = 1000.0;

// Whether the fast step serves this design: a main reflector at least fast_validated_min_d
// across, and fewer samples than main-reflector points.
bool fast_step_applies(const DesignGeometry& g, std::size_t main_points, double spacing);
// Whether the design lies within the range the fast step was checked over.
bool fast_step_validated(const DesignGeometry& g);

// The lattice of envelope samples over a main reflector of diameter D centred at
// (Do, 0): its first node's aperture coordinates, its spacing, its size a side, and
// which nodes a stencil reaches (row-major, node (i, j) at u0 + i·h, v0 + j·h).
struct EnvelopeLattice {
    double u0 = 0, v0 = 0, h = 0;
    int n = 0;
    std::vector<std::size_t> index; // per node: its sample's index, or none
    std::size_t samples = 0;
    static constexpr std::size_t none = std::size_t(-1);
};
EnvelopeLattice envelope_lattice(const DesignGeometry& g, double spacing);

// The number of exact samples the fast step takes for this design.
std::size_t envelope_samples(const DesignGeometry& g, double spacing);

// E and H of the subreflector's currents at each point of the main grid, by the envelope.
// Progress as radiate_near reports it; false when the callback stopped it.
bool radiate_by_envelope(const ReflectorSystem& system, const SurfaceGrid& sub,
                         const SurfaceCurrents& currents, const SurfaceGrid& main,
                         std::vector<CVec3>& e, std::vector<CVec3>& h, double spacing,
                         const ProgressCallback& progress = {}, double progress_from = 0,
                         double progress_to = 1, KernelPath path = KernelPath::automatic);

} // namespace fullpo
