// The fast near-field step on small designs: its fields on the main reflector against the
// exact step's, the estimate it runs under, and the designs it hands to the exact step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "design/full_model.h"
#include "fullpo/envelope_step.h"
#include "fullpo/full_po.h"
#include "fullpo/solved_design.h"

namespace {

double magnitude(const fullpo::CVec3& v) {
    return std::sqrt(std::norm(v.x) + std::norm(v.y) + std::norm(v.z));
}

// The difference of two fields on the main reflector relative to the field a: the largest,
// to the largest field, and the root-mean-square over the surface, to a's.
struct FieldDifference {
    double worst = 0, rms = 0;
};
FieldDifference difference(const fullpo::SurfaceGrid& g, const std::vector<fullpo::CVec3>& a,
                           const std::vector<fullpo::CVec3>& b) {
    double top = 0, worst = 0, d2 = 0, a2 = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = magnitude(a[i] - b[i]);
        top = std::max(top, magnitude(a[i]));
        worst = std::max(worst, d);
        d2 += g.w[i] * d * d;
        a2 += g.w[i] * magnitude(a[i]) * magnitude(a[i]);
    }
    return {worst / top, std::sqrt(d2 / a2)};
}

// At the smallest size it serves, for both configurations, the interpolated E and H are
// those of the exact sum to 2 % of the largest field at every main-reflector point (the
// worst at the rim, across the edge wave's transition) and to a few parts in a thousand over
// the surface, from
// fewer samples than points, and every point's stencil lies on the lattice.
TEST(EnvelopeStep, FieldsOnTheMainReflectorMatchTheExactSum) {
    for (const int sigma : {1, -1}) {
        fullpo_test::TypedDesign t = fullpo_test::scaled_startup(0.4f);
        t.sigma = sigma;
        const auto s = fullpo_test::solve(t);
        ASSERT_TRUE(s);
        const auto system = fullpo::ReflectorSystem::make(s->geometry);
        ASSERT_TRUE(system);
        const auto feed = feeds::RaisedCosineFeed::make(s->exponent, s->exponent);
        const fullpo::SurfaceGrid sub = fullpo::subreflector_grid(*system, 3.0);
        const fullpo::SurfaceGrid main = fullpo::main_reflector_grid(*system, 1.2);
        double p = 0;
        const fullpo::SurfaceCurrents j = fullpo::illuminate(sub, system->tilted_feed(0), *feed, p);
        std::vector<fullpo::Vec3> targets(main.size());
        for (std::size_t i = 0; i < main.size(); ++i)
            targets[i] = main.point(i);
        std::vector<fullpo::CVec3> e, h, fe, fh;
        ASSERT_TRUE(fullpo::radiate_near(sub, j, targets, e, h));
        const double spacing = fullpo::envelope_spacing(s->geometry.D);
        ASSERT_TRUE(fullpo::radiate_by_envelope(*system, sub, j, main, fe, fh, spacing));
        EXPECT_LT(fullpo::envelope_samples(s->geometry, spacing), main.size() / 2);
        for (const FieldDifference d : {difference(main, e, fe), difference(main, h, fh)}) {
            std::printf("sigma %d: worst %.2e, rms %.2e\n", sigma, d.worst, d.rms);
            EXPECT_LT(d.worst, 2e-2) << sigma;
            EXPECT_LT(d.rms, 5e-3) << sigma;
        }
    }
}

// The estimate follows the step that runs: at 400 λ the fast step's time is a small part
// of the exact one's, its memory no more; below the smallest size it serves the exact step
// runs, and the session is told so.
TEST(EnvelopeStep, TheEstimateAndTheRangeFollowTheStep) {
    const auto big = fullpo_test::solve(fullpo_test::scaled_startup(4));
    ASSERT_TRUE(big);
    const auto feed = feeds::RaisedCosineFeed::make(big->exponent, big->exponent);
    fullpo::FullPoInputs in;
    in.geometry = big->geometry;
    in.feed = &*feed;
    const auto exact = fullpo::estimate_full_po(in);
    in.sampling = fullpo::Sampling::fast;
    const auto fast = fullpo::estimate_full_po(in);
    ASSERT_TRUE(exact && fast);
    EXPECT_LT(fast->seconds, exact->seconds / 10);
    EXPECT_LE(fast->bytes, exact->bytes);

    const auto small = fullpo_test::solve(fullpo_test::granet[3]); // 24 λ
    ASSERT_TRUE(small);
    const auto small_feed = feeds::RaisedCosineFeed::make(small->exponent, small->exponent);
    in.geometry = small->geometry;
    in.feed = &*small_feed;
    in.mode = pattern::CutMode::quick;
    const fullpo::FullPoResult r = fullpo::compute_full_po_cut(in);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.fast_asked);
    EXPECT_FALSE(r.fast_sampling);
    EXPECT_EQ(fast_sampling_notice(r),
              "the exact near-field step ran: the fast one serves main reflectors from 40 "
              "wavelengths across");
    fullpo::FullPoResult outside;
    outside.ok = outside.fast_sampling = outside.outside_validated = true;
    outside.main_diameter = 2000;
    EXPECT_EQ(fast_sampling_notice(outside),
              "the fast near-field step was checked against the exact one from 40 to 1000 "
              "wavelengths; this main reflector is 2000 across");
    in.sampling = fullpo::Sampling::exact;
    EXPECT_EQ(fast_sampling_notice(fullpo::compute_full_po_cut(in)), "");
}

// The samples are counted without making the lattice, and a diameter no lattice serves
// gives none, at once and without taking memory for it.
TEST(EnvelopeStep, SamplesAreCountedAndBounded) {
    fullpo::DesignGeometry g;
    for (const double d : {40.0, 400.0}) {
        g.D = d;
        const double h = fullpo::envelope_spacing(d);
        EXPECT_EQ(fullpo::envelope_samples(g, h), fullpo::envelope_lattice(g, h).samples) << d;
    }
    for (const double d : {1e8, 1e300, -1.0, std::nan("")}) {
        g.D = d;
        EXPECT_EQ(fullpo::envelope_samples(g, fullpo::envelope_spacing(d)), 0u) << d;
        EXPECT_FALSE(fullpo::fast_step_applies(g, 1u << 30, fullpo::envelope_spacing(d))) << d;
    }
}

} // namespace
