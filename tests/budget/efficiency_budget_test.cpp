// The efficiency budget against closed forms and published values, and its closure
// against the physical-optics engine's gain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "batch/batch_commands.h"
#include "budget/efficiency_budget.h"
#include "design/evaluate.h"
#include "feeds/feed_pattern.h"
#include "feeds/tabulated_feed.h"
#include "fullpo/full_po.h"
#include "pattern/gain_cut.h"
#include "pattern/patter.h"
#include "state/design_state.h"
#include "support/fp_traps.h"
#include "support/startup_cut_inputs.h"

namespace {

constexpr double deg = M_PI / 180;

// The raised cosine of the feed interface; the exponents given are ones it takes.
feeds::RaisedCosineFeed raised_cosine(double qe, double qh) {
    return *feeds::RaisedCosineFeed::make(qe, qh);
}

class Budget : public TrappedArithmetic {};

// A raised cosine whose phase centre lies 3 λ behind the point its pattern is referred to:
// its phase is e^(−jk·3·cos θ).
class Displaced final : public feeds::Feed {
  public:
    Displaced(double qe, double qh) : rc_(raised_cosine(qe, qh)) {}
    feeds::FarField far_field(double theta, double phi) const override {
        const feeds::FarField f = rc_.far_field(theta, phi);
        const feeds::cplx shift = std::polar(1.0, -feeds::k0 * 3 * std::cos(theta));
        return {f.e_theta * shift, f.e_phi * shift};
    }
    feeds::NearField field_at(feeds::Vec3 p) const override {
        return feeds::point_source_field(*this, p);
    }

  private:
    feeds::RaisedCosineFeed rc_;
};

// The equivalent paraboloid of a design, as the engine integrates it.
budget::Paraboloid equivalent_paraboloid(const pattern::GainCutInputs& in) {
    budget::Paraboloid p;
    p.d = in.d;
    p.f = pattern::Feq_cal(in);
    p.rmin = in.block_d / 2;
    p.elevat = in.elevat;
    return p;
}

// A centred paraboloid whose rim is seen from the focus at half-angle theta0.
budget::Paraboloid centred(double d, double theta0) {
    budget::Paraboloid p;
    p.d = d;
    p.f = d / (4 * std::tan(theta0 / 2));
    return p;
}

// The engine's boresight co-polar gain (dBi) of a paraboloid fed by its raised cosine,
// on the integration grid the gain display would choose for exponent q at edge angle.
double po_gain(const budget::Paraboloid& p, double qe, double qh, double edge) {
    const int NRADAL = pattern::NRADAL_for(float(std::min(qe, qh)), float(edge));
    float co = 0, cx = 0, spill = 0;
    static pattern::EngineState engine;
    pattern::PATTER(engine, float(p.d), float(p.rmin), float(p.f), float(p.d0), float(qe),
                    float(qh), float(p.elevat), 0, 0, NRADAL, co, cx, spill, 1);
    return co;
}

budget::Budget budget_of(const budget::Paraboloid& p, const feeds::Feed& feed) {
    std::string why;
    const auto b = budget::compute_budget(p, feed, {}, &why);
    EXPECT_TRUE(b) << why;
    return b.value_or(budget::Budget{});
}

// Silver's aperture efficiency of a paraboloid fed by a feed of gain G(ψ) = 2(n+1)cos^n ψ:
// η = cot²(θ0/2)·|∫₀^θ0 √G(ψ)·tan(ψ/2) dψ|² (S. Silver, Microwave Antenna Theory and
// Design, MIT Rad. Lab. Series 12, 1949, §12.5), by Simpson's rule on 20000 intervals.
double silver_efficiency(double n, double theta0) {
    const int m = 20000;
    const double h = theta0 / m;
    double sum = 0;
    for (int i = 0; i <= m; ++i) {
        const double psi = i * h;
        const double f =
            std::sqrt(2 * (n + 1)) * std::pow(std::cos(psi), n / 2) * std::tan(psi / 2);
        sum += (i == 0 || i == m ? 1 : (i % 2 ? 4 : 2)) * f;
    }
    const double integral = sum * h / 3;
    const double cot = 1 / std::tan(theta0 / 2);
    return cot * cot * integral * integral;
}

TEST_F(Budget, StartupDesignTermsAndLines) {
    // Check values of the start-up design (Tf 10 dB at 14°, exponent 38.18), 5 digits.
    const pattern::GainCutInputs in = support::startup_cut_inputs();
    const budget::Budget b = budget_of(equivalent_paraboloid(in), raised_cosine(38.18, 38.18));
    struct Term {
        const char* name;
        double value, expected;
    };
    const Term terms[] = {{"spillover", b.spillover, 0.90297},
                          {"illumination", b.illumination, 0.90021},
                          {"phase", b.phase, 1},
                          {"polarisation", b.polarisation, 1},
                          {"total", b.total(), 0.81286}};
    for (const Term& t : terms)
        EXPECT_NEAR(t.value, t.expected, 0.5e-5) << t.name;
    EXPECT_NEAR(b.aperture_efficiency, b.total(), 1e-12);
    // The centred closed form of the spillover, 1 − cos^(2q+1) θe.
    EXPECT_NEAR(b.spillover, 1 - std::pow(std::cos(14 * deg), 2 * 38.18 + 1), 1e-4);

    const std::vector<std::string> lines = budget::budget_lines(b);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Efficiency budget at boresight (theta = 0)");
    EXPECT_EQ(lines[1], "Spillover     0.90297   90.30 %    -0.443 dB");
    EXPECT_EQ(lines[2], "Illumination  0.90021   90.02 %    -0.457 dB");
    EXPECT_EQ(lines[3], "Phase         1.00000  100.00 %     0.000 dB");
    EXPECT_EQ(lines[4], "Polarisation  1.00000  100.00 %     0.000 dB");
    EXPECT_EQ(lines[5], "Total         0.81286   81.29 %    -0.900 dB");
}

TEST_F(Budget, SilversClosedFormOnACentredParaboloid) {
    // Power pattern cos^n θ (field exponent n/2), F = D/(4 tan(θ0/2)); the efficiencies at
    // the optimum edge angles as Silver tabulates them, 4 digits.
    struct Case {
        double n, theta0_deg, efficiency;
    };
    const Case cases[] = {
        {2, 66.0, 0.8290}, {4, 53.3, 0.8196}, {6, 46.0, 0.8171}, {8, 41.0, 0.8161}};
    for (const Case& c : cases) {
        const budget::Paraboloid p = centred(20, c.theta0_deg * deg);
        const double q = c.n / 2;
        const budget::Budget b = budget_of(p, raised_cosine(q, q));
        EXPECT_NEAR(b.total(), c.efficiency, 0.5e-4) << "n = " << c.n;
        EXPECT_NEAR(b.total(), silver_efficiency(c.n, c.theta0_deg * deg), 1e-6) << "n = " << c.n;
        EXPECT_NEAR(b.polarisation, 1, 1e-12);
        EXPECT_NEAR(b.phase, 1, 1e-12);
        // And the physical-optics engine gives the same efficiency.
        const double po = budget::po_aperture_efficiency(po_gain(p, q, q, c.theta0_deg * deg), p.d);
        const budget::Closure closure = budget::check_closure(b, po);
        EXPECT_TRUE(closure.closes) << "n = " << c.n << ": " << closure.message;
    }
}

// The polarisation efficiency of a BOR1 feed with E- and H-plane patterns A = cos^qe θ,
// B = cos^qh θ in a centred, untilted paraboloid. A paraboloid turns the feed's Ludwig-3
// components into the aperture's x and y components (A. C. Ludwig, "The definition of
// cross polarization", IEEE Trans. AP-21, 1973), and dA = r²dΩ, so the aperture integrals
// are the feed's over the cone θ ≤ θ0. With CO = (A+B)/2 and XP = (A−B)/2 the feed has
// co = CO + XP·cos 2φ, cx = XP·sin 2φ (P.-S. Kildal, "Factorization of the feed efficiency
// of paraboloids and Cassegrain antennas", IEEE Trans. AP-33, 1985), whose φ integrals are
// 2π·CO² + π·XP² and π·XP². So
//   η_pol = ∫(2CO² + XP²) sin θ dθ / ∫2(CO² + XP²) sin θ dθ
//         = (3·I(2qe) + 2·I(qe+qh) + 3·I(2qh)) / (4·(I(2qe) + I(2qh))),
// I(m) = ∫₀^θ0 cos^m θ sin θ dθ = (1 − cos^(m+1) θ0)/(m+1).
double bor1_polarisation_efficiency(double qe, double qh, double theta0) {
    auto I = [&](double m) { return (1 - std::pow(std::cos(theta0), m + 1)) / (m + 1); };
    return (3 * I(2 * qe) + 2 * I(qe + qh) + 3 * I(2 * qh)) / (4 * (I(2 * qe) + I(2 * qh)));
}

TEST_F(Budget, UnequalPlanesLosePolarisationAsTheBor1ClosedFormSays) {
    struct Case {
        double qe, qh, theta0_deg;
    };
    const Case cases[] = {{2, 3, 30}, {1, 4, 60}, {38.18, 30, 14}, {10, 14, 25}};
    for (const Case& c : cases) {
        const budget::Paraboloid p = centred(40, c.theta0_deg * deg);
        const budget::Budget b = budget_of(p, raised_cosine(c.qe, c.qh));
        const double expected = bor1_polarisation_efficiency(c.qe, c.qh, c.theta0_deg * deg);
        EXPECT_LT(expected, 0.9999);
        EXPECT_NEAR(b.polarisation, expected, 1e-7) << c.qe << "/" << c.qh;
        EXPECT_NEAR(b.phase, 1, 1e-9);
        const double po =
            budget::po_aperture_efficiency(po_gain(p, c.qe, c.qh, c.theta0_deg * deg), p.d);
        const budget::Closure closure = budget::check_closure(b, po);
        EXPECT_TRUE(closure.closes) << c.qe << "/" << c.qh << ": " << closure.message;
    }
}

TEST_F(Budget, PointingErrorLowersSpilloverAndIlluminationNotPhase) {
    const pattern::GainCutInputs in = support::startup_cut_inputs();
    const feeds::RaisedCosineFeed feed = raised_cosine(38.18, 38.18);
    const budget::Budget straight = budget_of(equivalent_paraboloid(in), feed);
    for (double tilt_deg : {1.0, -2.0, 4.0}) {
        budget::Paraboloid p = equivalent_paraboloid(in);
        p.elevat = tilt_deg * deg;
        const budget::Budget b = budget_of(p, feed);
        EXPECT_LT(b.spillover, straight.spillover) << tilt_deg;
        EXPECT_LT(b.illumination, straight.illumination) << tilt_deg;
        EXPECT_NEAR(b.phase, 1, 1e-12) << tilt_deg;
    }
}

// Designs typed into the dialog, solved, and their equivalent paraboloids: the budget's
// product is the engine's aperture efficiency, with pointing errors, a blocked centre and
// an offset aperture too.
TEST_F(Budget, ClosesAgainstTheEngineForTypedDesigns) {
    struct Case {
        const char* name;
        float d, edge_deg, taper, elevat_deg;
        int16_t sigma;
    };
    const Case cases[] = {
        {"start-up", 0, 0, 0, 0, 1},
        {"Cassegrain", 0, 0, 0, 0, -1},
        {"taper 15 dB", 0, 0, 15, 0, 1},
        {"edge 20 deg, 12 dB", 0, 20, 12, 0, 1},
        {"pointing 2 deg", 0, 0, 0, 2, 1},
        {"d 40", 40, 0, 0, 0, 1},
        {"edge 28 deg, 6 dB", 0, 28, 6, -1, 1},
    };
    for (const Case& c : cases) {
        DesignArgs a = startup_design_args();
        if (c.d > 0) a.d = c.d;
        if (c.edge_deg > 0) a.edge_deg = c.edge_deg;
        if (c.taper > 0) a.taper = c.taper;
        a.elevat_deg = c.elevat_deg;
        a.sigma = c.sigma;
        apply_design_args(a);
        ASSERT_EQ(solve_typed_design(ds, a.edge_deg), -1) << c.name;
        const pattern::GainCutInputs in = evaluation::gain_cut_inputs(ds);
        static pattern::EngineState engine;
        const pattern::CutSetup setup = pattern::start_gain_cut(engine, in);
        const budget::Budget b =
            budget_of(equivalent_paraboloid(in), raised_cosine(in.exponent, in.exponent));
        const budget::Closure closure =
            budget::check_closure(b, budget::po_aperture_efficiency(setup.y1, in.d));
        EXPECT_TRUE(closure.closes) << c.name << ": " << closure.message;
        EXPECT_LT(std::fabs(closure.difference_db), 0.005) << c.name;
    }
    const feeds::RaisedCosineFeed feed = raised_cosine(3, 3);
    budget::Paraboloid blocked = centred(30, 40 * deg);
    blocked.rmin = 4;
    budget::Paraboloid offset = centred(30, 40 * deg);
    offset.d0 = 20;
    offset.elevat = 25 * deg;
    for (const budget::Paraboloid& p : {blocked, offset}) {
        const budget::Budget b = budget_of(p, feed);
        const double po = budget::po_aperture_efficiency(po_gain(p, 3, 3, 40 * deg), p.d);
        const budget::Closure closure = budget::check_closure(b, po);
        EXPECT_TRUE(closure.closes)
            << "rmin " << p.rmin << ", D0 " << p.d0 << ": " << closure.message;
    }
}

TEST_F(Budget, ABudgetThatDoesNotCloseIsReported) {
    budget::Budget b;
    b.spillover = 0.9;
    b.illumination = 0.9;
    b.phase = b.polarisation = 1;
    EXPECT_TRUE(budget::check_closure(b, 0.81 * std::pow(10, 0.009 / 10)).closes);
    const budget::Closure off = budget::check_closure(b, 0.81 * std::pow(10, 0.011 / 10));
    EXPECT_FALSE(off.closes);
    EXPECT_NEAR(off.difference_db, -0.011, 1e-9);
    EXPECT_EQ(budget::check_closure(b, 0.83).message,
              "Budget does not close: product 0.81000 against PO efficiency 0.83000 (-0.106 dB "
              "apart)");
    EXPECT_FALSE(budget::check_closure(b, 0).closes);
    EXPECT_FALSE(budget::check_closure(budget::Budget{}, 0.8).closes);
    // The engine's gain floor and absurd gains give no overflow.
    EXPECT_EQ(budget::po_aperture_efficiency(-4000, 1), 0);
    EXPECT_EQ(budget::po_aperture_efficiency(20, 0), 0);
    EXPECT_FALSE(budget::check_closure(b, budget::po_aperture_efficiency(1e6, 1)).closes);
}

TEST_F(Budget, PhaseOfATabulatedFeedWhosePhaseCentreIsOffTheFocus) {
    // A raised cosine whose phase centre lies 3 λ behind the point its file is referred
    // to: the file's phase is e^(−jk·3·cos θ). At the focus as it stands the aperture
    // phase varies (η_φ < 1); moved by the offset it is the analytic feed again.
    const auto cuts = feeds::feed_pattern_cuts(Displaced(6, 6), "displaced");
    const budget::Paraboloid p = centred(50, 35 * deg);
    const budget::Budget analytic = budget_of(p, raised_cosine(6, 6));
    const auto as_is = feeds::TabulatedFeed::make(cuts, 0);
    const auto moved = feeds::TabulatedFeed::make(cuts, 3);
    ASSERT_TRUE(as_is && moved);
    const budget::Budget b0 = budget_of(p, *as_is), b3 = budget_of(p, *moved);
    EXPECT_LT(b0.phase, 0.9);
    EXPECT_NEAR(b0.spillover, analytic.spillover, 1e-4);
    EXPECT_NEAR(b3.phase, 1, 1e-6);
    EXPECT_NEAR(10 * std::log10(b3.total() / analytic.total()), 0, 0.01);
}

TEST_F(Budget, SettlesOnItsGridAndRefusesWhatItCannotIntegrate) {
    const pattern::GainCutInputs in = support::startup_cut_inputs();
    const feeds::RaisedCosineFeed feed = raised_cosine(38.18, 38.18);
    budget::Paraboloid p = equivalent_paraboloid(in);
    p.elevat = 3 * deg;
    const budget::Budget fine = *budget::compute_budget(p, feed, {192, 384});
    const budget::Budget usual = *budget::compute_budget(p, feed);
    EXPECT_NEAR(usual.total(), fine.total(), 1e-9);
    EXPECT_NEAR(usual.spillover, fine.spillover, 1e-9);

    struct Bad {
        double d, f, rmin, elevat;
        budget::Grid grid;
    };
    const Bad bad[] = {{0, 10, 0, 0, {}},   {10, -1, 0, 0, {}},      {10, 10, 5, 0, {}},
                       {10, 10, -1, 0, {}}, {10, 10, 0, NAN, {}},    {10, 10, 0, 0, {1, 8}},
                       {NAN, 10, 0, 0, {}}, {10, INFINITY, 0, 0, {}}};
    for (const Bad& c : bad) {
        budget::Paraboloid q;
        q.d = c.d;
        q.f = c.f;
        q.rmin = c.rmin;
        q.elevat = c.elevat;
        std::string why;
        EXPECT_FALSE(budget::compute_budget(q, feed, c.grid, &why));
        EXPECT_FALSE(why.empty());
    }
    // A feed that misses the reflector entirely: nothing intercepted, no division by 0.
    budget::Paraboloid away = centred(10, 10 * deg);
    away.elevat = 120 * deg;
    const budget::Budget none = budget_of(away, feed);
    EXPECT_EQ(none.spillover, 0);
    EXPECT_EQ(none.total(), 0);
    EXPECT_EQ(budget::budget_lines(none)[5], "Total         0.00000    0.00 %  -200.000 dB");
}

// The field of a feed at F1 whose axis is turned by elevat from −z toward +x, as the
// paraboloid budget places its feed: the ray field of a point source at the focus.
feeds::CVec3 ray_field_from_f1(const feeds::Feed& feed, double elevat, feeds::Vec3 q) {
    const double c = std::cos(elevat), s = std::sin(elevat);
    // Turned by π about x, then by elevat about y: its own inverse.
    auto turn = [&](const feeds::CVec3& v) -> feeds::CVec3 {
        return {v.x * c + v.z * s, -v.y, v.x * s - v.z * c};
    };
    const feeds::Vec3 in_feed{q.x * c + q.z * s, -q.y, q.x * s - q.z * c};
    return turn(feed.field_at(in_feed).e);
}

// The full model's aperture field, formed from the field incident on its main reflector,
// is the equivalent paraboloid's geometric-optics aperture field when that field is the
// ray field of a point source at F1: the start-up design's main reflector (15488 points)
// fed from F1 toward its aperture centre gives the budget's illumination, phase and
// polarisation of the same offset paraboloid (96 × 192 points of its own), and the
// aperture power is the power the paraboloid intercepts (its spillover term). Both
// quadratures converge on these smooth fields: they agree to 1e-9. Feeds with E ≠ H
// (cross-polarisation) and a phase centre 3 λ off the focus (phase error).
TEST_F(Budget, FullModelApertureTermsOfTheRayFieldFromF1AreTheParaboloids) {
    apply_design_args(startup_design_args());
    ASSERT_EQ(solve_typed_design(ds, startup_design_args().edge_deg), -1);
    const fullpo::DesignGeometry g{ds.focus_len, ds.Do,   ds.d,     ds.e,
                                   ds.c,         ds.beta, ds.alpha, ds.thetae};
    const auto system = fullpo::ReflectorSystem::make(g);
    ASSERT_TRUE(system);
    const fullpo::SurfaceGrid main =
        fullpo::main_reflector_grid(*system, fullpo::GridDensity{}.main_per_lambda);
    budget::Paraboloid p;
    p.d = g.D;
    p.f = g.focus_len;
    p.d0 = g.Do;
    p.elevat = 2 * std::atan(g.Do / (2 * g.focus_len)); // toward the aperture centre

    // Exponents that put 10 dB of taper at the rim half-angle seen from F1.
    const double half = std::atan((g.Do + g.D / 2) / (2 * g.focus_len)) -
                        std::atan((g.Do - g.D / 2) / (2 * g.focus_len));
    const double q = 10 / (-20 * std::log10(std::cos(half)));
    const feeds::RaisedCosineFeed round = raised_cosine(q, q), unequal = raised_cosine(q, 1.5 * q);
    const Displaced displaced(q, q);
    const feeds::Feed* feeds_tried[] = {&round, &unequal, &displaced};
    for (const feeds::Feed* feed : feeds_tried) {
        std::vector<feeds::CVec3> e(main.size());
        for (std::size_t i = 0; i < main.size(); ++i)
            e[i] = ray_field_from_f1(*feed, p.elevat, main.point(i));
        const fullpo::ApertureField a = fullpo::aperture_field(main, e);
        budget::ApertureIntegrals in;
        for (std::size_t i = 0; i < a.area.size(); ++i)
            in.add(a.area[i], a.e[i]);
        const budget::ApertureTerms t = budget::aperture_terms(g.D, in);
        const budget::Budget b = budget_of(p, *feed);
        EXPECT_NEAR(t.illumination, b.illumination, 1e-6);
        EXPECT_NEAR(t.phase, b.phase, 1e-6);
        EXPECT_NEAR(t.polarisation, b.polarisation, 1e-6);
        EXPECT_NEAR(in.all2 / (2 * feeds::eta0) / feeds::radiated_power, b.spillover, 1e-6);
    }
}

// The full model's lines: the heading, the five terms, their product, and the ratio of
// the efficiency to it with its limits; a ratio outside them is a defect, one at the
// engine's gain floor is not checked.
TEST_F(Budget, FullModelLinesAndThePlausibleRatio) {
    budget::FullModelBudget b;
    b.sub_spill = 0.9;
    b.main_spill = 0.96;
    b.aperture = {0.84, 0.99, 1};
    b.efficiency = b.total() * 1.0005;
    const std::vector<std::string> lines = budget::full_model_budget_lines(b);
    const std::vector<std::string> expected = {
        "Efficiency budget at boresight (theta = 0)",
        "Subreflector spill   0.90000   90.00 %    -0.458 dB",
        "Main-reflector spill 0.96000   96.00 %    -0.177 dB",
        "Illumination         0.84000   84.00 %    -0.757 dB",
        "Phase                0.99000   99.00 %    -0.044 dB",
        "Polarisation         1.00000  100.00 %     0.000 dB",
        "Total                0.71850   71.85 %    -1.436 dB",
        "Diffraction & rest   1.00050  100.05 %     0.002 dB  (Eff / Total, plausible 0.95 to "
        "1.05)"};
    EXPECT_EQ(lines, expected);

    struct Case {
        double ratio;
        bool defect;
    };
    const Case cases[] = {{0.9499, true},  {0.9501, false}, {1, false},
                          {1.0499, false}, {1.0501, true},  {0, true}};
    for (const Case& c : cases) {
        b.efficiency = b.total() * c.ratio;
        EXPECT_EQ(!budget::diffraction_defect(b).empty(), c.defect) << c.ratio;
    }
    b.efficiency = b.total() * 3.2408;
    EXPECT_EQ(budget::diffraction_defect(b),
              "Diffraction & rest 3.24080 (PO efficiency 2.32852 over the budget's total "
              "0.71850) lies outside 0.95 to 1.05");
    budget::FullModelBudget nothing;
    EXPECT_EQ(nothing.diffraction(), 0);
    nothing.at_floor = true;
    EXPECT_EQ(budget::diffraction_defect(nothing), "");
}

} // namespace

// The engine's general feed path radiates a feed of the feed interface as its own raised
// cosine path radiates the raised cosine: the same co- and cross-polar gains (the E ≠ H
// cases in the 45° plane, where the cross-polarisation is) and the same spillover; and a
// Gaussian beam's gain closes its budget.
TEST_F(Budget, TheEngineRadiatesAnyFeedAsItsOwnRaisedCosine) {
    struct Case {
        double qe, qh, theta0_deg, theta_deg, phi_deg;
    };
    const Case cases[] = {
        {1, 1, 66.0, 0, 0}, {3, 3, 46.0, 2, 0}, {2, 5, 53.3, 3, 45}, {38.18, 60, 14.0, 0.5, 45}};
    auto engine = std::make_unique<pattern::EngineState>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qe);
        const budget::Paraboloid p = centred(20, c.theta0_deg * deg);
        const int NRADAL =
            pattern::NRADAL_for(float(std::min(c.qe, c.qh)), float(c.theta0_deg * deg));
        const feeds::RaisedCosineFeed feed = raised_cosine(c.qe, c.qh);
        float co[2], cx[2], spill[2];
        for (int general = 0; general < 2; ++general) {
            engine->general_feed = general ? &feed : nullptr;
            pattern::PATTER(*engine, float(p.d), 0, float(p.f), 0, float(c.qe), float(c.qh), 0, 0,
                            0, NRADAL, co[general], cx[general], spill[general], 1);
            pattern::PATTER(*engine, 0, 0, 0, 0, 0, 0, 0, float(c.theta_deg * deg),
                            float(c.phi_deg * deg), NRADAL, co[general], cx[general],
                            spill[general], 0);
        }
        EXPECT_NEAR(co[1], co[0], 0.01);
        EXPECT_NEAR(spill[1], spill[0], 0.001);
        if (c.qe != c.qh) {
            EXPECT_GT(cx[0], co[0] - 60);
            EXPECT_NEAR(cx[1], cx[0], 0.05);
        }
    }

    const budget::Paraboloid p = equivalent_paraboloid(support::startup_cut_inputs());
    const auto gauss = feeds::GaussianFeed::make(10, 14 * deg, feeds::GaussianField::point_source);
    ASSERT_TRUE(gauss);
    engine->general_feed = &*gauss;
    float co = 0, cx = 0, spill = 0;
    const int NRADAL = pattern::NRADAL_for(38.18f, float(14 * deg));
    pattern::PATTER(*engine, float(p.d), 0, float(p.f), 0, 0, 0, 0, 0, 0, NRADAL, co, cx, spill, 1);
    const budget::Budget b = budget_of(p, *gauss);
    const budget::Closure closure =
        budget::check_closure(b, budget::po_aperture_efficiency(co, p.d));
    EXPECT_TRUE(closure.closes) << closure.message;
    EXPECT_NEAR(spill, -10 * std::log10(b.spillover), 0.001);
}
