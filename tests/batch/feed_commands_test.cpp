// The batch gain commands with a chosen feed: the efficiency budget of each feed type
// against closed forms, the far field as polar cuts against the pattern table, and a
// feed written as polar cuts and read back.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_commands.h"
#include "batch/feed_option.h"
#include "batch/pattern_commands.h"
#include "design/session_feed.h"
#include "display/pattern_window.h"
#include "exchange/cut_file.h"
#include "feeds/tabulated_feed.h"
#include "pattern/gain_cut.h"
#include "state/design_state.h"
#include "support/command_run.h"
#include "support/program_state.h"
#include "support/scratch_files.h"

namespace {

constexpr double deg = M_PI / 180;

class FeedCommand : public ::testing::Test {
  protected:
    void SetUp() override { support::reset_program_state(); }
    void TearDown() override { support::reset_program_state(); }
    support::ScratchDir dir;
};

// Runs --pattern or --boresight with --feed feed (empty: none) and the given options.
CommandRun run(PatternKind kind, const std::string& feed,
               const std::function<void(DesignArgs&)>& options = {},
               const std::vector<std::string>& words = {}) {
    feeds::FeedChoice choice;
    std::string error;
    if (!feed.empty()) {
        EXPECT_TRUE(parse_feed_choice(feed, 0, choice, error)) << error;
    }
    session_feed_choice() = choice;
    DesignArgs args = startup_design_args();
    EXPECT_TRUE(parse_design_words(words, args, error)) << error;
    if (options) options(args);
    return run_captured(
        [&](std::FILE* out, std::FILE* err) { return pattern_main(kind, args, out, err); });
}

// The budget's fractions by term, from its lines.
std::map<std::string, double> budget_terms(const std::string& out) {
    std::map<std::string, double> terms;
    for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) {
        char name[32];
        double value = 0;
        if (std::sscanf(out.substr(at, nl - at).c_str(), "%31s %lf", name, &value) == 2 &&
            std::string(name) != "Gain=")
            terms[name] = value;
    }
    return terms;
}

double boresight_gain(const std::string& out) {
    double g = 0;
    EXPECT_EQ(std::sscanf(out.c_str(), "Gain=%lf", &g), 1) << out;
    return g;
}

// The rim half-angle of the design's equivalent paraboloid, seen from its focus.
double rim_angle() {
    const pattern::GainCutInputs in = design_gain_cut_inputs();
    return 2 * std::atan(in.d / (4 * pattern::Feq_cal(in)));
}

// ∫₀^θ0 cos^n θ sin θ dθ.
double cos_integral(double n, double theta0) {
    return (1 - std::pow(std::cos(theta0), n + 1)) / (n + 1);
}

// The polarisation efficiency of a BOR1 feed with E- and H-plane fields cos^qe, cos^qh on
// a paraboloid of rim angle θ0: in Ludwig's third definition, which a paraboloid maps
// onto the aperture's x and y, co = (a + b)/2 + (a − b)/2·cos 2φ, cx = (a − b)/2·sin 2φ,
// so over φ |co|² gives π((a + b)²/2 + (a − b)²/4) and |co|² + |cx|² gives π(a² + b²).
double bor1_polarisation(double qe, double qh, double theta0) {
    const double aa = cos_integral(2 * qe, theta0), bb = cos_integral(2 * qh, theta0);
    const double ab = cos_integral(qe + qh, theta0);
    return ((aa + 2 * ab + bb) / 2 + (aa - 2 * ab + bb) / 4) / (aa + bb);
}

// The fraction of a Gaussian beam's power (field ((1 + c)/2)·e^(kb(c − 1))) within θ0, by
// Simpson's rule on 20000 intervals of cos θ.
double gaussian_spillover(double taper_db, double angle, double theta0) {
    const double c0 = std::cos(angle);
    const double kb = (std::log((1 + c0) / 2) + taper_db * std::log(10.0) / 20) / (1 - c0);
    auto integral = [&](double from) {
        const int m = 20000;
        const double h = (1 - from) / m;
        double sum = 0;
        for (int i = 0; i <= m; ++i) {
            const double c = from + i * h, a = (1 + c) / 2 * std::exp(kb * (c - 1));
            sum += (i == 0 || i == m ? 1 : (i % 2 ? 4 : 2)) * a * a;
        }
        return sum * h / 3;
    };
    return integral(std::cos(theta0)) / integral(-1);
}

} // namespace

// The budget of the start-up design for each feed type, and its closure (a status of 0:
// the product equals the engine's aperture efficiency within 0.01 dB).
TEST_F(FeedCommand, BudgetOfEachFeedTypeMeetsItsCheckValues) {
    struct Case {
        const char* feed;
        std::map<std::string, double> expected; // left out: checked below
        double tolerance;
    };
    // The raised cosine's values are those of the start-up design (Tf 10 dB at 14°).
    const Case cases[] = {
        {"",
         {{"Spillover", 0.90297},
          {"Illumination", 0.90021},
          {"Phase", 1},
          {"Polarisation", 1},
          {"Total", 0.81286}},
         0.5e-5},
        {"cos", {{"Spillover", 0.90297}, {"Total", 0.81286}}, 0.5e-5},
        {"cos:E=30,H=45", {{"Phase", 1}}, 0.5e-5},
        {"gauss", {{"Phase", 1}, {"Polarisation", 1}}, 0.5e-5},
        {"gauss:6@14", {{"Phase", 1}, {"Polarisation", 1}}, 0.5e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        const CommandRun r =
            run(PatternKind::boresight, c.feed, [](DesignArgs& a) { a.budget = true; });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const auto terms = budget_terms(r.out);
        ASSERT_EQ(terms.size(), 5u) << r.out;
        for (const auto& [name, value] : c.expected)
            EXPECT_NEAR(terms.at(name), value, c.tolerance) << name;
        const double product = terms.at("Spillover") * terms.at("Illumination") *
                               terms.at("Phase") * terms.at("Polarisation");
        EXPECT_NEAR(terms.at("Total"), product, 2e-5);
        // The total is the efficiency on the first line, to its two decimals.
        double gain = 0, efficiency = 0;
        ASSERT_EQ(std::sscanf(r.out.c_str(), "Gain=%lf  dBi,  Eff=%lf", &gain, &efficiency), 2);
        EXPECT_NEAR(100 * terms.at("Total"), efficiency, 0.006);

        const std::string feed = c.feed;
        const double theta0 = rim_angle();
        if (feed == "cos:E=30,H=45") {
            EXPECT_NEAR(terms.at("Polarisation"), bor1_polarisation(30, 45, theta0), 2e-5);
            EXPECT_LT(terms.at("Polarisation"), 0.999);
        }
        if (feed.starts_with("gauss")) {
            const double taper = feed == "gauss" ? 10 : 6;
            EXPECT_NEAR(terms.at("Spillover"), gaussian_spillover(taper, 14 * deg, theta0), 2e-5);
        }
    }
}

// A default Gaussian follows the dialog; below the bound of its Huygens factor it is
// refused as a design is.
TEST_F(FeedCommand, DefaultGaussianFollowsTheDialogAndIsRefusedBelowItsBound) {
    const CommandRun dialog = run(PatternKind::boresight, "gauss", {}, {"Tf=6"});
    const CommandRun given = run(PatternKind::boresight, "gauss:6@14");
    ASSERT_EQ(dialog.status, 0) << dialog.err;
    EXPECT_EQ(dialog.out, given.out);

    const CommandRun low = run(PatternKind::boresight, "gauss", {}, {"Tf=0.1"});
    EXPECT_EQ(low.status, 1);
    EXPECT_EQ(low.out, "");
    EXPECT_EQ(
        low.err.rfind("vortan: design refused: Gaussian feed: Tf=0.10 dB must exceed 0.13 dB", 0),
        0u)
        << low.err;
}

// A feed whose beam (or table) asks for a grid past the engine's capacity is refused
// before the engine runs, naming the feed, where the engine would end the program with
// its capacity stop; the same feed fits a design of a smaller edge angle.
TEST_F(FeedCommand, AFeedTooNarrowForTheGridIsRefusedNamingIt) {
    struct Case {
        const char* feed;
        const char* named;
    };
    for (const Case& c : {Case{"gauss:3@0.5", "feed gauss 3 dB at 0.50 deg: "},
                          Case{"gauss:40@1", "feed gauss 40 dB at 1.00 deg: "},
                          Case{"cos:E=9000,H=9000", "feed cos E=9000.00 H=9000.00: "}}) {
        for (const PatternKind kind : {PatternKind::boresight, PatternKind::full_cut}) {
            SCOPED_TRACE(c.feed);
            const CommandRun r = run(kind, c.feed);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind(std::string("vortan: design refused: ") + c.named, 0), 0u)
                << r.err;
            EXPECT_NE(r.err.find("beyond the 2001 the equivalent paraboloid holds"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.back(), '\n');
        }
    }
    const CommandRun small_cone = run(PatternKind::boresight, "gauss:3@0.5", {}, {"ThetaE=2"});
    EXPECT_EQ(small_cone.status, 0) << small_cone.err;
}

// Regression: with unequal E- and H-plane exponents the grid followed the wider plane, so
// the narrow one was under-sampled and the budget missed closure (cos:E=9000 by 0.046 dB,
// E=600,H=10 at ThetaE=25 by 0.018 dB). The grid follows the narrower plane: the budget
// closes, or the feed is refused up front when that grid exceeds the capacity.
TEST_F(FeedCommand, UnequalPlanesCloseTheBudgetOrAreRefused) {
    struct Case {
        const char* feed;
        const char* thetae;
        bool refused;
    };
    for (const Case& c :
         {Case{"cos:E=9000", "ThetaE=14", true}, Case{"cos:E=600,H=200", "ThetaE=14", false},
          Case{"cos:E=600,H=10", "ThetaE=25", true}, Case{"cos:E=10,H=600", "ThetaE=25", true},
          Case{"cos:E=200,H=50", "ThetaE=25", false}}) {
        SCOPED_TRACE(std::string(c.feed) + " " + c.thetae);
        const CommandRun r =
            run(PatternKind::boresight, c.feed, [](DesignArgs& a) { a.budget = true; }, {c.thetae});
        EXPECT_EQ(r.status, c.refused ? 1 : 0) << r.err;
        EXPECT_EQ(r.err.find("defect"), std::string::npos) << r.err;
        if (c.refused) {
            EXPECT_NE(r.err.find("beyond the 2001 the equivalent paraboloid holds"),
                      std::string::npos)
                << r.err;
        }
    }
}

// A written Gaussian with one sample raised (13.6 to 20 at θ = 0.5°): the grid resolves
// the table's own structure, so the budget closes and the engine's spillover (the
// spillover line's, unrounded) is the budget's spillover term within 0.005 dB.
TEST_F(FeedCommand, ATableWithFineStructureKeepsTheBudgetClosed) {
    const std::string file = dir.path() + "/spike.cut";
    ASSERT_EQ(
        run(PatternKind::boresight, "gauss:12@14", [&](DesignArgs& a) { a.write_feed = file; })
            .status,
        0);
    exchange::CutError e;
    auto cuts = exchange::read_cut_file(file, e);
    ASSERT_TRUE(cuts) << e.text(file);
    ASSERT_EQ((*cuts)[0].c, 0);
    ASSERT_NEAR((*cuts)[0].theta_deg(1), 0.5, 1e-12);
    ASSERT_NEAR((*cuts)[0].samples[1][0].real(), 13.6, 0.05);
    (*cuts)[0].samples[1][0] = 20;
    std::string why;
    ASSERT_TRUE(exchange::write_cut_file(file, *cuts, why)) << why;

    const CommandRun r = run(PatternKind::boresight, file, [](DesignArgs& a) { a.budget = true; });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto terms = budget_terms(r.out);
    ASSERT_EQ(terms.count("Spillover"), 1u) << r.out;
    EXPECT_NEAR(double(ds.spillover), -10 * std::log10(terms.at("Spillover")), 0.005);
}

// Unequal planes radiate real cross-polarisation in the 45° plane, none in the principal.
TEST_F(FeedCommand, UnequalPlanesGiveCrossPolarisationAt45Degrees) {
    const CommandRun principal = run(PatternKind::full_cut, "cos:E=30,H=45", {}, {"PhiCut=0"});
    const CommandRun diagonal = run(PatternKind::full_cut, "cos:E=30,H=45", {}, {"PhiCut=45"});
    ASSERT_EQ(principal.status, 0) << principal.err;
    ASSERT_EQ(diagonal.status, 0) << diagonal.err;
    EXPECT_NE(principal.out.find("Cx Pk very low"), std::string::npos) << principal.out;
    EXPECT_NE(diagonal.out.find("Cx Pk ="), std::string::npos) << diagonal.out;
}

// The far field as polar cuts: the display's cut agrees with the pattern table, and asked
// for cuts share the boresight field.
TEST_F(FeedCommand, PolarCutsAgreeWithThePatternTable) {
    const std::string table = dir.path() + "/cut.dat", cut = dir.path() + "/cut.cut";
    const CommandRun r = run(PatternKind::full_cut, "", [&](DesignArgs& a) {
        a.table = table;
        a.cut = cut;
    });
    ASSERT_EQ(r.status, 0) << r.err;
    exchange::CutError error;
    const auto cuts = exchange::read_cut_file(cut, error);
    ASSERT_TRUE(cuts) << error.text(cut);
    ASSERT_EQ(cuts->size(), 1u);
    const exchange::Cut& c = cuts->front();
    EXPECT_EQ(c.icomp, exchange::CutComponents::ludwig3);
    EXPECT_EQ(c.ncomp, 2);
    EXPECT_EQ(c.v_num(), 101);
    EXPECT_EQ(c.c, 90);
    EXPECT_NEAR(c.v_ini, -3.0, 1e-12);
    EXPECT_NEAR(c.v_inc, 0.06, 1e-7);

    std::FILE* f = std::fopen(table.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[200];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    int rows = 0;
    double angle = 0, co = 0, cx = 0;
    while (std::fscanf(f, "%lf %lf %lf", &angle, &co, &cx) == 3 && rows < c.v_num()) {
        EXPECT_NEAR(angle, c.theta_deg(rows), 1e-4) << rows;
        EXPECT_NEAR(20 * std::log10(std::abs(c.samples[size_t(rows)][0])), co, 0.001) << rows;
        ++rows;
    }
    std::fclose(f);
    EXPECT_EQ(rows, 101);

    // Cuts asked for: on boresight every φ gives the same field, |E|² the boresight gain.
    const CommandRun asked = run(PatternKind::full_cut, "", [&](DesignArgs& a) {
        a.cut = cut;
        a.cut_phi = {0, 45, 90};
        a.cut_theta_given = true;
        a.cut_theta_from = -1;
        a.cut_theta_step = 0.5;
        a.cut_theta_count = 5;
    });
    ASSERT_EQ(asked.status, 0) << asked.err;
    const auto three = exchange::read_cut_file(cut, error);
    ASSERT_TRUE(three) << error.text(cut);
    ASSERT_EQ(three->size(), 3u);
    const double gain = boresight_gain(asked.out);
    for (const exchange::Cut& k : *three) {
        ASSERT_EQ(k.v_num(), 5);
        EXPECT_NEAR(k.theta_deg(2), 0, 1e-12);
        EXPECT_NEAR(10 * std::log10(std::norm(k.samples[2][0])), gain, 0.005) << k.c;
        EXPECT_LT(std::norm(k.samples[2][1]), 1e-6 * std::norm(k.samples[2][0])) << k.c;
        EXPECT_NEAR(std::arg(k.samples[2][0]), std::arg((*three)[0].samples[2][0]), 1e-6);
    }
    // A cut over −T … T does not cover 0 … 180°: it is refused as a feed, with the reason.
    feeds::FeedChoice choice;
    std::string why;
    EXPECT_FALSE(parse_feed_choice(cut, 0, choice, why));
    EXPECT_NE(why.find("180"), std::string::npos) << why;
}

// A raised cosine written with --write-feed and read back as a tabulated feed gives the
// analytic gain and budget within 0.01 dB.
TEST_F(FeedCommand, AWrittenRaisedCosineReadBackReproducesTheAnalyticResults) {
    for (const char* feed : {"", "cos:E=30,H=45"}) {
        SCOPED_TRACE(feed);
        const std::string file = dir.path() + "/feed.cut";
        const CommandRun analytic = run(PatternKind::full_cut, feed, [&](DesignArgs& a) {
            a.budget = true;
            a.write_feed = file;
        });
        ASSERT_EQ(analytic.status, 0) << analytic.err;
        const CommandRun tabulated =
            run(PatternKind::full_cut, file, [](DesignArgs& a) { a.budget = true; });
        ASSERT_EQ(tabulated.status, 0) << tabulated.err;
        EXPECT_NEAR(boresight_gain(tabulated.out), boresight_gain(analytic.out), 0.01);
        const auto a = budget_terms(analytic.out), t = budget_terms(tabulated.out);
        ASSERT_EQ(a.size(), 5u);
        for (const auto& [name, value] : a)
            EXPECT_NEAR(10 * std::log10(t.at(name)), 10 * std::log10(value), 0.01) << name;
    }
}

// The phase reference moved off the phase centre lowers the phase term alone.
TEST_F(FeedCommand, FeedOffsetLowersThePhaseTerm) {
    const std::string file = dir.path() + "/feed.cut";
    ASSERT_EQ(run(PatternKind::boresight, "", [&](DesignArgs& a) { a.write_feed = file; }).status,
              0);
    feeds::FeedChoice choice;
    std::string error;
    ASSERT_TRUE(parse_feed_choice(file, 2, choice, error)) << error;
    session_feed_choice() = choice;
    DesignArgs args = startup_design_args();
    args.budget = true;
    const CommandRun moved = run_captured([&](std::FILE* out, std::FILE* err) {
        return pattern_main(PatternKind::boresight, args, out, err);
    });
    ASSERT_EQ(moved.status, 0) << moved.err;
    const auto t = budget_terms(moved.out);
    EXPECT_LT(t.at("Phase"), 0.99);
    EXPECT_NEAR(t.at("Polarisation"), 1, 1e-4);
}

namespace {

// A small polar-cut file of ICOMP 1 (E_θ, E_φ, real) in the planes φ = 0 and 90°, θ from
// 0 to 180° in 2° steps: e_theta[k](θ) and e_phi[k](θ) in plane k.
std::string write_theta_phi_file(const std::string& path, double (*const e_theta[2])(double),
                                 double (*const e_phi[2])(double)) {
    std::string text;
    for (int k = 0; k < 2; ++k) {
        char line[128];
        std::snprintf(line, sizeof line, "Field data in cuts: E_theta, E_phi\n0 2 91 %d 1 1 2\n",
                      90 * k);
        text += line;
        for (int i = 0; i < 91; ++i) {
            const double t = 2 * i * deg;
            std::snprintf(line, sizeof line, "%.10E 0 %.10E 0\n", e_theta[k](t), e_phi[k](t));
            text += line;
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

double forward(double t) {
    return t < M_PI / 2 ? std::pow(std::cos(t), 20) : 0;
}
double forward_h(double t) {
    return t < M_PI / 2 ? -0.97 * std::pow(std::cos(t), 30) : 0;
}
double nothing(double) {
    return 0;
}

} // namespace

// Regression: E_φ = 0 in both planes (E_θ the same in both) is a legal file, but its
// planes give two fields on the axis (x in one, y in the other), which no feed radiates;
// its budget did not close against the engine (0.20225 against 0.19888), whose innermost
// rings integrate the jump wrongly. It is refused with the reason. A feed whose planes
// differ (E-plane cos^20, H-plane 0.97·cos^30: 3 % apart on the axis) is accepted, and
// its budget closes for the start-up design and a wider edge angle.
TEST_F(FeedCommand, AFileWithTwoFieldsOnTheAxisIsRefusedAndAFeedWithinTheLimitCloses) {
    double (*const theta_only[2])(double) = {forward, forward};
    double (*const no_phi[2])(double) = {nothing, nothing};
    const std::string bad = write_theta_phi_file(dir.path() + "/ephi0.cut", theta_only, no_phi);
    feeds::FeedChoice choice;
    std::string why;
    EXPECT_FALSE(parse_feed_choice(bad, 0, choice, why));
    EXPECT_NE(why.find("give two different fields on the axis (theta = 0), 141.4 %"),
              std::string::npos)
        << why;

    double (*const e_plane[2])(double) = {forward, nothing};
    double (*const h_plane[2])(double) = {nothing, forward_h};
    const std::string good = write_theta_phi_file(dir.path() + "/eh.cut", e_plane, h_plane);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, std::vector<std::string>{"ThetaE=20", "Tf=12"}}) {
        const CommandRun r = run(
            PatternKind::boresight, good, [](DesignArgs& a) { a.budget = true; }, words);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_LT(budget_terms(r.out).at("Polarisation"), 0.999);
    }
}

// A raised cosine whose file refers its phase to a point dz in front of its phase centre
// (each direction's phase e^(−jk·dz·cos θ)): --feed-offset auto finds dz, prints it with
// the budget, and the phase term is 1 again.
TEST_F(FeedCommand, AutoFeedOffsetFindsAMovedPhaseCentre) {
    const double q = 38.18; // 10 dB at 14°
    for (const double dz : {7.3, -2.45}) {
        SCOPED_TRACE(dz);
        std::vector<exchange::Cut> cuts(2);
        for (int k = 0; k < 2; ++k) {
            cuts[size_t(k)].c = 90 * k;
            cuts[size_t(k)].v_inc = 0.5;
            for (int i = 0; i <= 360; ++i) {
                const double t = 0.5 * i * deg;
                const double a = t < M_PI / 2 ? std::pow(std::cos(t), q) : 0;
                cuts[size_t(k)].samples.push_back(
                    {std::polar(a, -2 * M_PI * dz * std::cos(t)), exchange::cplx(0)});
            }
        }
        const std::string file = dir.path() + "/moved.cut";
        std::string why;
        ASSERT_TRUE(exchange::write_cut_file(file, cuts, why)) << why;

        FeedOffset offset;
        std::string error;
        ASSERT_TRUE(parse_feed_offset("auto", offset, error)) << error;
        feeds::FeedChoice choice;
        ASSERT_TRUE(parse_feed_choice(file, offset, choice, error)) << error;
        const feeds::ChosenFeed found = feeds::choose_feed(choice, {q, 10, 14 * deg});
        ASSERT_TRUE(found.feed);
        EXPECT_TRUE(found.offset_auto);
        EXPECT_NEAR(found.offset, dz, 1e-3);

        session_feed_choice() = choice;
        DesignArgs args = startup_design_args();
        args.budget = true;
        const CommandRun r = run_captured([&](std::FILE* out, std::FILE* err) {
            return pattern_main(PatternKind::boresight, args, out, err);
        });
        ASSERT_EQ(r.status, 0) << r.err;
        char line[80];
        std::snprintf(line, sizeof line, "\nFeed phase centre: DZ = %.2f wavelengths (auto)\n", dz);
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
        EXPECT_NEAR(budget_terms(r.out).at("Phase"), 1, 1e-5);
    }
    // Only a file takes it, and it is the one word besides a number.
    FeedOffset offset;
    std::string error;
    feeds::FeedChoice choice;
    ASSERT_TRUE(parse_feed_offset("auto", offset, error));
    EXPECT_FALSE(parse_feed_choice("gauss", offset, choice, error));
    EXPECT_EQ(error, "--feed-offset needs --feed FILE.cut");
    EXPECT_FALSE(parse_feed_offset("Auto", offset, error));
    EXPECT_EQ(error, "invalid --feed-offset 'Auto': a number of wavelengths, or auto");
}
