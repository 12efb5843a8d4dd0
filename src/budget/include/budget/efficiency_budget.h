// The efficiency budget of a paraboloid fed at its focus, from its geometric-optics
// aperture field: spillover, illumination (taper), phase and polarisation, whose product
// is the aperture efficiency gain / (πD/λ)².
//
// The reflector and the feed stand as in the physical-optics engine: origin at the focus,
// z along the axis away from the vertex, the surface z = (x² + y²)/(4F) − F, the aperture
// a disc of diameter D centred at (D0, 0); the feed at the focus looks toward the vertex
// and is tilted by ELEVAT from −z toward +x, its co-polarisation (feed x) in the x–z
// plane. The co-polar aperture field is the x component (Ludwig's third definition with
// reference x, which is the far field's co-polar component on boresight).
//
// Each ray from the focus leaves the reflector parallel to the axis with the feed's field
// reflected off it, E_a = (2(n·E)n − E)/r, r the path from the focus; its phase in the
// aperture plane is the feed's own (every path focus–reflector–plane is equally long).
// Because a paraboloid maps the feed's solid angle onto the aperture as dA = r²·dΩ, the
// power through the aperture is the feed power the reflector intercepts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "feeds/feed.h"

namespace budget {

struct Paraboloid {
    double d = 0;      // λ, aperture diameter
    double f = 0;      // λ, focal length
    double d0 = 0;     // λ, x of the aperture centre
    double rmin = 0;   // λ, inner radius of the lit annulus (a blocked centre); 0: none
    double elevat = 0; // rad, feed tilt (the pointing error ThetaP)
};

// Quadrature points: Gauss–Legendre in the radius, equal steps in the angle.
struct Grid {
    int radial = 96;
    int angular = 192;
};

struct Budget {
    double spillover = 0;    // η_sp: fraction of the feed power the reflector intercepts
    double illumination = 0; // η_ill = (∫|E_co| dA)² / (A·∫|E_co|² dA), A = πD²/4
    double phase = 0;        // η_φ = |∫E_co dA|² / (∫|E_co| dA)²
    double polarisation = 0; // η_pol = ∫|E_co|² dA / ∫|E|² dA
    // |∫E_co dA|² / (2η·4π·A): the aperture efficiency straight from the field, which
    // the product of the four terms equals up to rounding.
    double aperture_efficiency = 0;
    double total() const { return spillover * illumination * phase * polarisation; }
};

// The budget of the paraboloid fed by feed (normalised to 4π, as the feed interface
// says). Refused (nullopt, the reason in *why) for D or F not positive, rmin outside
// [0, D/2), ELEVAT or D0 not finite, or a grid of fewer than 2 points either way. With
// no co-polar field in the aperture the terms after spillover are 0.
std::optional<Budget> compute_budget(const Paraboloid& p, const feeds::Feed& feed, Grid grid = {},
                                     std::string* why = nullptr);

// One line per term and the total, each as a fraction, a percentage and dB, e.g.
// "Spillover      0.90297   90.30 %   -0.443 dB". A value of 1e-20 or less shows
// -200.000 dB, as the engine floors its gains.
std::vector<std::string> budget_lines(const Budget& b);

// A named efficiency term, for budgets of other models.
struct Term {
    const char* name;
    double value;
};

// One line per term, as budget_lines writes them: the name (padded to name_width), the
// fraction, the percentage and dB.
std::vector<std::string> term_lines(const std::vector<Term>& terms, int name_width = 13);

// The aperture efficiency of a physical-optics gain (dBi) of an aperture of D wavelengths.
double po_aperture_efficiency(double gain_dbi, double d);

// The full dual-reflector model's budget: the two spillovers (the fractions the
// subreflector and the main reflector intercept) and the rest of the aperture efficiency
// (illumination, phase, polarisation and diffraction together), which multiply to the
// efficiency by construction; rest is 0 when nothing is intercepted.
struct FullModelTerms {
    double efficiency = 0; // po_aperture_efficiency of the boresight gain
    double spill = 0;      // subreflector × main reflector
    double rest = 0;       // efficiency / spill
};
FullModelTerms full_model_terms(double gain_dbi, double d, double subreflector_intercepted,
                                double main_intercepted);

constexpr double closure_tolerance_db = 0.01;

// Whether the product of the budget equals the physical-optics aperture efficiency within
// closure_tolerance_db. A budget that does not close is a defect of the model: message
// then says so with both values.
struct Closure {
    bool closes = false;
    double difference_db = 0; // budget product over PO efficiency, dB
    std::string message;      // empty when it closes
};
Closure check_closure(const Budget& b, double po_efficiency);

// The closure against the engine's boresight gain (dBi) of an aperture of d wavelengths.
// The engine floors its gains at −200 dBi: a gain there (a feed turned away from the
// reflector) is no efficiency to close against, and the budget counts as closed.
constexpr double engine_gain_floor_dbi = -200;
Closure check_closure_against_gain(const Budget& b, double gain_dbi, double d);

} // namespace budget
