// The integration grid's density rule for feeds other than the design's raised cosine: the
// exponent of the raised cosine with the same -3 dB half-angle (the wider plane's), checked
// against the closed forms of each feed's pattern.
#include <gtest/gtest.h>

#include <cmath>

#include "feeds/feed.h"
#include "feeds/feed_choice.h"
#include "feeds/feed_pattern.h"
#include "feeds/tabulated_feed.h"

namespace {

constexpr double deg = feeds::pi / 180;

// The angle in (0, 90°) where a decreasing field f(θ)/f(0) is 3 dB down, by bisection.
template <class Field> double three_db(Field f) {
    double lo = 0, hi = feeds::pi / 2;
    for (int k = 0; k < 200; ++k) {
        const double mid = (lo + hi) / 2;
        (20 * std::log10(f(mid) / f(0)) > -3 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// The narrower plane (the larger exponent) counts: it varies fastest over the cone.
TEST(DensityRule, ARaisedCosineKeepsItsOwnExponentAndTheNarrowerPlaneCounts) {
    struct Case {
        double qe, qh, expected;
    };
    for (const Case c : {Case{2, 2, 2}, Case{10, 10, 10}, Case{38.18, 38.18, 38.18},
                         Case{30, 45, 45}, Case{45, 30, 45}}) {
        const auto f = feeds::RaisedCosineFeed::make(c.qe, c.qh);
        ASSERT_TRUE(f);
        EXPECT_NEAR(feeds::equivalent_exponent(*f), c.expected, 1e-6 * c.expected)
            << "qe " << c.qe << " qh " << c.qh;
    }
}

TEST(DensityRule, AGaussianBeamTakesTheRaisedCosineOfItsHalfPowerAngle) {
    struct Case {
        double taper_db, angle_deg;
    };
    for (const Case c : {Case{10, 14}, Case{12, 11.9}, Case{20, 30}, Case{3, 60}}) {
        const double a = c.angle_deg * deg;
        // kb from the taper: 20 log10((1 + cos a)/2) + 20 log10(e) kb (cos a - 1) = -taper.
        const double kb = (-c.taper_db - 20 * std::log10((1 + std::cos(a)) / 2)) /
                          (20 * std::log10(std::exp(1.0)) * (std::cos(a) - 1));
        const double t3 = three_db(
            [&](double t) { return (1 + std::cos(t)) / 2 * std::exp(kb * (std::cos(t) - 1)); });
        const double q = std::log(std::pow(10.0, -3.0 / 20)) / std::log(std::cos(t3));
        const auto f = feeds::GaussianFeed::make(c.taper_db, a);
        ASSERT_TRUE(f);
        EXPECT_NEAR(feeds::equivalent_exponent(*f), q, 1e-6 * q)
            << c.taper_db << " dB at " << c.angle_deg << " deg";
    }
}

// A table's own structure in the cone sets the density where it is finer than the beam:
// a smooth Gaussian written in 0.5° steps keeps the 3 dB rule (its samples every 2° give
// back the rest), while one sample raised above its neighbours asks for an interval per
// sample; beyond the cone the raised sample counts for nothing.
TEST(DensityRule, ATableResolvesItsOwnStructureInTheCone) {
    const auto g = feeds::GaussianFeed::make(12, 14 * deg);
    ASSERT_TRUE(g);
    std::vector<exchange::Cut> cuts = feeds::feed_pattern_cuts(*g, "gauss");
    const auto smooth = feeds::TabulatedFeed::make(cuts);
    ASSERT_TRUE(smooth);
    EXPECT_GE(smooth->structure_step(14 * deg), 2 * deg - 1e-12);
    const double beam = feeds::equivalent_exponent(*smooth);
    EXPECT_NEAR(feeds::equivalent_exponent(*smooth, 14 * deg), beam, 1e-9 * beam);

    struct Case {
        int sample;      // raised in the φ = 0 cut
        double cone_deg; // the edge angle
        double step_deg; // the structure's scale expected; 0: the smooth table's
    };
    for (const Case c : {Case{1, 14, 0.5}, Case{2, 14, 0.5}, Case{10, 14, 0.5}, Case{60, 14, 0}}) {
        std::vector<exchange::Cut> spiked = cuts;
        spiked[0].samples[size_t(c.sample)][0] *= 20 / 13.6;
        const auto feed = feeds::TabulatedFeed::make(spiked);
        ASSERT_TRUE(feed);
        const double step = feed->structure_step(c.cone_deg * deg);
        const double expected =
            c.step_deg > 0 ? c.step_deg * deg : smooth->structure_step(14 * deg);
        EXPECT_NEAR(step, expected, 1e-12) << c.sample;
        if (c.step_deg == 0.5) {
            const double q = feeds::equivalent_exponent(*feed, c.cone_deg * deg);
            EXPECT_NEAR(std::acos(std::pow(10.0, -0.15 / q)), 3 * step, 1e-9) << c.sample;
        }
    }
}

} // namespace
