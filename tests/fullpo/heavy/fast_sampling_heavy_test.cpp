// The fast near-field step (the envelope sampled and interpolated) against the exact
// step: the start-up design scaled to 40 (the smallest the fast step serves), 100, 200
// and 400 λ and Granet's four worked examples, in both principal planes. Heavy: built optimised and
// run once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fullpo/full_po.h"
#include "fullpo/solved_design.h"

namespace {

using fullpo_test::solve;
using fullpo_test::SolvedDesign;
using fullpo_test::TypedDesign;

constexpr double pi = 3.141592653589793;

fullpo::FullPoResult run(const SolvedDesign& s, const feeds::Feed& feed, fullpo::Sampling sampling,
                         double phi, double spacing) {
    fullpo::FullPoInputs in;
    in.geometry = s.geometry;
    in.feed = &feed;
    in.mode = pattern::CutMode::full;
    in.phi = phi;
    in.sampling = sampling;
    in.envelope_h = spacing;
    return fullpo::compute_full_po_cut(in);
}

// The largest difference of the co-polar gain over the main beam: the samples about the
// peak down to the first minimum on either side, or to 20 dB below the peak.
double main_beam_difference(const fullpo::FullPoResult& a, const fullpo::FullPoResult& b) {
    const float* y = a.plot_y1;
    const int n = pattern::cut_samples;
    const int peak = int(std::max_element(y, y + n) - y);
    double worst = 0;
    for (int dir : {-1, 1})
        for (int i = peak; i >= 0 && i < n; i += dir) {
            if (y[i] < y[peak] - 20) break;
            if (i != peak && y[i] > y[i - dir]) break;
            worst = std::max(worst, std::fabs(double(y[i]) - double(b.plot_y1[i])));
        }
    return worst;
}

struct Case {
    TypedDesign design;
    bool gaussian; // Granet's Gaussian feed, −12 dB at the edge angle; else the raised cosine
};

std::vector<Case> cases() {
    std::vector<Case> c;
    for (const float s : {0.4f, 1.0f, 2.0f, 4.0f})
        c.push_back({fullpo_test::scaled_startup(s), false});
    for (const TypedDesign& t : fullpo_test::granet)
        c.push_back({t, true});
    return c;
}

// Boresight gain within 0.01 dB, main beam within 0.05 dB, first side lobes within
// 0.3 dB, both spillovers within 0.005 dB, cross-polar peak within 0.5 dB, in both
// principal cuts; the lattice spacing from VORTAN_ENVELOPE_H when set (for choosing it).
void check_against_exact(const Case& c) {
    const char* env = std::getenv("VORTAN_ENVELOPE_H");
    const double spacing = env ? std::atof(env) : 0;
    {
        const auto s = solve(c.design);
        ASSERT_TRUE(s) << c.design.name;
        const auto gauss = feeds::GaussianFeed::make(12, s->geometry.thetae);
        const auto rc = feeds::RaisedCosineFeed::make(s->exponent, s->exponent);
        const feeds::Feed& feed = c.gaussian ? static_cast<const feeds::Feed&>(*gauss)
                                             : static_cast<const feeds::Feed&>(*rc);
        for (const double phi : {0.0, pi / 2}) {
            const auto exact = run(*s, feed, fullpo::Sampling::exact, phi, spacing);
            const auto fast = run(*s, feed, fullpo::Sampling::fast, phi, spacing);
            ASSERT_TRUE(exact.ok && fast.ok) << exact.error << fast.error;
            // Below its smallest validated size the fast step hands over to the exact one.
            const bool applies = s->geometry.D >= fullpo::fast_validated_min_d;
            EXPECT_EQ(fast.fast_sampling, applies) << c.design.name;
            EXPECT_FALSE(fast.outside_validated) << c.design.name;
            const double d_gain = fast.boresight_gain_db - exact.boresight_gain_db;
            const double d_beam = main_beam_difference(exact, fast);
            const double d_sll = double(fast.cut.side_lobe_max) - exact.cut.side_lobe_max;
            const double d_sub = fast.subreflector_spillover_db - exact.subreflector_spillover_db;
            const double d_main = fast.main_spillover_db - exact.main_spillover_db;
            // In the plane of symmetry the cross-polar field is rounding noise.
            const double d_cx = exact.cut.cross_pole_very_low()
                                    ? 0
                                    : double(fast.cut.cross_pole_peak) - exact.cut.cross_pole_peak;
            std::printf("%-20s D=%5.0f phi=%2.0f: %zu/%zu samples; gain %.4f (%+.4f) beam %.4f "
                        "SLL %.2f (%+.3f) spill %+.5f %+.5f Cx %.2f (%+.3f)\n",
                        c.design.name, s->geometry.D, phi * 180 / pi, fast.envelope_samples,
                        fast.main_points, exact.boresight_gain_db, d_gain, d_beam,
                        exact.cut.side_lobe_max, d_sll, d_sub, d_main, exact.cut.cross_pole_peak,
                        d_cx);
            EXPECT_LT(std::fabs(d_gain), 0.01) << c.design.name;
            EXPECT_LT(d_beam, 0.05) << c.design.name;
            EXPECT_LT(std::fabs(d_sll), 0.3) << c.design.name;
            EXPECT_LT(std::fabs(d_sub), 0.005) << c.design.name;
            EXPECT_LT(std::fabs(d_main), 0.005) << c.design.name;
            EXPECT_LT(std::fabs(d_cx), 0.5) << c.design.name;
        }
    }
}

TEST(FastSampling, MatchesTheExactStep) {
    for (const Case& c : cases())
        check_against_exact(c);
}

// The same at D = 1000 λ, the start-up design scaled: four and a half minutes of the exact step
// on 15 cores, so run by hand (--gtest_also_run_disabled_tests).
TEST(FastSampling, DISABLED_MatchesTheExactStepAtAThousandWavelengths) {
    check_against_exact({fullpo_test::scaled_startup(10), false});
}

} // namespace
