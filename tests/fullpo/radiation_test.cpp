// The radiation verb against the closed-form fields of a short dipole, its two inner
// loops against each other, and the entry point's energy, refusals and stopping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <tbb/global_control.h>

#include "fullpo/full_po.h"
#include "fullpo/near_kernel.h"
#include "fullpo/solved_design.h"
#include "support/fp_traps.h"

namespace {

using feeds::cplx;
using feeds::CVec3;
using feeds::eta0;
using feeds::k0;
using feeds::pi;
using fullpo::Vec3;

double norm(const CVec3& v) {
    return std::sqrt(std::norm(v.x) + std::norm(v.y) + std::norm(v.z));
}

// One current element I·l = 1 along z at the origin.
fullpo::SurfaceGrid element_grid() {
    fullpo::SurfaceGrid g;
    g.add({0, 0, 0}, {1, 0, 0}, 1.0);
    return g;
}
fullpo::SurfaceCurrents element_current() {
    return {{CVec3{0, 0, 1}}};
}

class Radiation : public TrappedArithmetic {};

// Balanis, Antenna Theory, the infinitesimal dipole (4-8a–c and 4-10), e^(+jωt):
// E_r = η I l cos θ/(2π r²) (1 + 1/(jkr)) e^(−jkr),
// E_θ = jkη I l sin θ/(4π r) (1 + 1/(jkr) − 1/(kr)²) e^(−jkr),
// H_φ = jk I l sin θ/(4π r) (1 + 1/(jkr)) e^(−jkr).
TEST_F(Radiation, NearFieldOfAShortDipoleAtEveryDistance) {
    const auto grid = element_grid();
    const auto current = element_current();
    for (const double r : {0.05, 0.3, 3.0, 40.0}) {
        const double theta = 0.7, phi = 0.4;
        const Vec3 p{r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
                     r * std::cos(theta)};
        const cplx jkr(0, k0 * r), g = std::exp(-jkr);
        const cplx er = eta0 * std::cos(theta) / (2 * pi * r * r) * (1.0 + 1.0 / jkr) * g;
        const cplx et = cplx(0, k0) * eta0 * std::sin(theta) / (4 * pi * r) *
                        (1.0 + 1.0 / jkr - 1 / (k0 * r * k0 * r)) * g;
        const cplx hp = cplx(0, k0) * std::sin(theta) / (4 * pi * r) * (1.0 + 1.0 / jkr) * g;
        const Vec3 rh{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                      std::cos(theta)};
        const Vec3 th{std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi),
                      -std::sin(theta)};
        const Vec3 ph{-std::sin(phi), std::cos(phi), 0};
        const CVec3 want_e{er * rh.x + et * th.x, er * rh.y + et * th.y, er * rh.z + et * th.z};
        const CVec3 want_h{hp * ph.x, hp * ph.y, hp * ph.z};
        for (const auto path : {fullpo::KernelPath::scalar, fullpo::KernelPath::avx2}) {
            if (path == fullpo::KernelPath::avx2 && !cpu_has_avx2_fma()) continue;
            std::vector<CVec3> e, h;
            ASSERT_TRUE(fullpo::radiate_near(grid, current, {p}, e, h, {}, 0, 1, path));
            EXPECT_LT(norm(e[0] - want_e) / norm(want_e), 1e-12) << r;
            EXPECT_LT(norm(h[0] - want_h) / norm(want_h), 1e-12) << r;
        }
    }
}

TEST_F(Radiation, FarFieldIsTheNearFieldsLimit) {
    // A few elements spread over a few wavelengths, seen from 10⁶ λ.
    fullpo::SurfaceGrid g;
    fullpo::SurfaceCurrents c;
    for (int i = 0; i < 5; ++i) {
        g.add({0.7 * i, -0.3 * i, 0.2 * i * i}, {0, 0, 1}, 0.5 + i);
        c.j.push_back(CVec3{cplx(1, i), cplx(0.5, -0.2), cplx(0, 0.3 * i)});
    }
    const Vec3 u{std::sin(0.3) * std::cos(1.1), std::sin(0.3) * std::sin(1.1), std::cos(0.3)};
    const double r = 1e6;
    std::vector<CVec3> e, h;
    ASSERT_TRUE(fullpo::radiate_near(g, c, {r * u}, e, h));
    const double kr = std::fmod(k0 * r, 2 * pi);
    const CVec3 near = (r * std::exp(cplx(0, kr))) * e[0];
    const CVec3 far = fullpo::radiate_far(g, c, {u})[0];
    EXPECT_LT(norm(near - far) / norm(far), 1e-4);
}

TEST_F(Radiation, VectorAndScalarLoopsAgree) {
    if (!cpu_has_avx2_fma()) GTEST_SKIP() << "no AVX2 on this processor";
    fullpo::SurfaceGrid g;
    fullpo::SurfaceCurrents c;
    for (int i = 0; i < 23; ++i) { // not a multiple of 4: the padding is exercised
        g.add({std::sin(i) * 5, std::cos(3 * i) * 4, 0.1 * i}, {0, 0, 1}, 0.01 * (i + 1));
        c.j.push_back(CVec3{cplx(std::cos(i), 1), cplx(0.2 * i, -1), cplx(0.5, 0.1 * i)});
    }
    const fullpo::PackedSources p = fullpo::pack_sources(g, c);
    const fullpo::NearSums a = fullpo::near_sum_scalar(p, 30, -20, 55);
    const fullpo::NearSums b = fullpo::near_sum_avx2(p, 30, -20, 55);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(a.e[k], b.e[k], 1e-12 * (std::fabs(a.e[k]) + 1e-3));
        EXPECT_NEAR(a.h[k], b.h[k], 1e-12 * (std::fabs(a.h[k]) + 1e-3));
    }
}

// The power that the subreflector intercepts from a raised-cosine point source is the
// feed's power inside the rim cone, 1 − cos^(2q+1) θe: for the start-up design
// (q = 38.18, θe = 14°) a spillover of 0.4433 dB.
TEST_F(Radiation, SubreflectorInterceptsTheFeedPowerInsideTheRimCone) {
    const fullpo_test::TypedDesign designs[] = {
        fullpo_test::startup_gregorian, fullpo_test::startup_cassegrain, fullpo_test::granet[2]};
    for (const auto& t : designs) {
        const auto s = fullpo_test::solve(t);
        ASSERT_TRUE(s) << t.name;
        const auto sys = fullpo::ReflectorSystem::make(s->geometry);
        ASSERT_TRUE(sys);
        const auto feed = feeds::RaisedCosineFeed::make(s->exponent, s->exponent);
        const fullpo::SurfaceGrid sub =
            fullpo::subreflector_grid(*sys, fullpo::GridDensity{}.sub_per_lambda);
        double p = 0;
        fullpo::illuminate(sub, sys->rim_feed(), *feed, p);
        const double closed = 1 - std::pow(std::cos(s->geometry.thetae), 2 * s->exponent + 1);
        EXPECT_NEAR(-10 * std::log10(p / (4 * pi)), -10 * std::log10(closed), 0.001) << t.name;
        if (t.sigma == 1 && t.d == 100) {
            EXPECT_NEAR(-10 * std::log10(closed), 0.4433, 5e-5);
        }
    }
}

// A small design on coarse grids, for the entry point's own behaviour.
fullpo::FullPoInputs small_inputs(const fullpo_test::SolvedDesign& s, const feeds::Feed& f) {
    fullpo::FullPoInputs in;
    in.geometry = s.geometry;
    in.feed = &f;
    in.density = {1.5, 0.8};
    return in;
}

TEST_F(Radiation, EntryPointGivesTheDisplaysFiguresTheSameForAnyThreadCount) {
    const auto s = fullpo_test::solve(fullpo_test::scaled_startup(0.2f));
    ASSERT_TRUE(s);
    const auto feed = feeds::RaisedCosineFeed::make(s->exponent, s->exponent);
    fullpo::FullPoResult one, many;
    {
        tbb::global_control c(tbb::global_control::max_allowed_parallelism, 1);
        one = fullpo::compute_full_po_cut(small_inputs(*s, *feed));
    }
    {
        tbb::global_control c(tbb::global_control::max_allowed_parallelism, 3);
        many = fullpo::compute_full_po_cut(small_inputs(*s, *feed));
    }
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_EQ(std::memcmp(one.plot_y1, many.plot_y1, sizeof one.plot_y1), 0);
    EXPECT_EQ(std::memcmp(one.plot_y2, many.plot_y2, sizeof one.plot_y2), 0);
    EXPECT_EQ(one.cut.line_count, 3);
    EXPECT_STREQ(one.cut.lines[0], many.cut.lines[0]);
    EXPECT_GT(one.subreflector_spillover_db, 0);
    EXPECT_GT(one.main_spillover_db, 0);
    EXPECT_FLOAT_EQ(one.cut.setup.spillover,
                    static_cast<float>(one.subreflector_spillover_db + one.main_spillover_db));
    // The cut spans the display's range; its peak is near boresight for an aligned feed.
    EXPECT_NEAR(one.plot_x[0], -one.cut.setup.ranges.T * pi / 180, 1e-6);
    EXPECT_NEAR(one.cut.max, one.boresight_gain_db, 0.05);

    fullpo::FullPoInputs quick = small_inputs(*s, *feed);
    quick.mode = pattern::CutMode::quick;
    const fullpo::FullPoResult q = fullpo::compute_full_po_cut(quick);
    EXPECT_EQ(q.cut.line_count, 2);
    EXPECT_FLOAT_EQ(q.cut.max, one.cut.setup.y1);
}

TEST_F(Radiation, EntryPointStopsWhenAskedAndRefusesWhatItCannotCompute) {
    const auto s = fullpo_test::solve(fullpo_test::scaled_startup(0.2f));
    ASSERT_TRUE(s);
    const auto feed = feeds::RaisedCosineFeed::make(s->exponent, s->exponent);
    int calls = 0;
    double last = 0;
    bool rising = true;
    const fullpo::FullPoResult done =
        fullpo::compute_full_po_cut(small_inputs(*s, *feed), [&](double f) {
            rising = rising && f >= last;
            last = f;
            ++calls;
            return false;
        });
    EXPECT_TRUE(done.ok);
    EXPECT_TRUE(rising);
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_GE(calls, 3); // the feed, the near field and the far field at least
    // Stopped at the first, the third and the last report (the one of the whole work;
    // how many come before it depends on how the threads share the work).
    for (const int stop_at : {1, 3, 0}) {
        int n = 0;
        const fullpo::FullPoResult r =
            fullpo::compute_full_po_cut(small_inputs(*s, *feed), [&](double f) {
                return ++n == stop_at || (stop_at == 0 && f >= 1.0);
            });
        EXPECT_TRUE(r.stopped) << stop_at;
        EXPECT_EQ(r.cut.line_count, 0) << stop_at;
    }
    struct Case {
        const char* what;
        fullpo::FullPoInputs in;
    };
    auto with = [&](auto change) {
        fullpo::FullPoInputs in = small_inputs(*s, *feed);
        change(in);
        return in;
    };
    const Case cases[] = {
        {"no feed", with([](auto& in) { in.feed = nullptr; })},
        {"no diameter", with([](auto& in) { in.geometry.D = 0; })},
        {"pointing error past 90 degrees", with([](auto& in) { in.thetap = 2; })},
        {"no grid", with([](auto& in) { in.density.main_per_lambda = 0; })},
    };
    for (const Case& c : cases) {
        const fullpo::FullPoResult r = fullpo::compute_full_po_cut(c.in);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

} // namespace

// A feed pointing error turns the feed as the drawing turns the horn. The Cassegrain below
// with a Gaussian feed (18.48 dB at 18.16 deg), ThetaP 2.11 deg and PhiCut 45 deg gives
// 49.735 dBi in an independent physical-optics computation with the feed so turned; the
// feed turned the other way gives 49.330 dBi there.
TEST_F(Radiation, APointingErrorTurnsTheFeedAsDrawn) {
    const fullpo_test::TypedDesign t{
        "Cassegrain with ThetaP", -1, 130.52f, 18.52f, 15.64f, 82.79f, 20.85f, 17.35f};
    const auto s = fullpo_test::solve(t);
    ASSERT_TRUE(s);
    const auto feed = feeds::GaussianFeed::make(18.48, 18.16 * pi / 180);
    ASSERT_TRUE(feed);
    fullpo::FullPoInputs in;
    in.geometry = s->geometry;
    in.feed = &*feed;
    in.mode = pattern::CutMode::quick;
    in.thetap = static_cast<float>(2.11 / 180 * pi);
    in.phi = static_cast<float>(45 / 180.0 * pi);
    const fullpo::FullPoResult r = fullpo::compute_full_po_cut(in);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NEAR(r.boresight_gain_db, 49.735, 0.01);
}

// The far field as a step over the main reflector's currents: in the display's directions
// it is the display's field, and within the angle its grid resolves it does not change
// when the grid is made twice as dense (to 40 dB below the peak).
TEST_F(Radiation, FarFieldOverAnyDirectionsWithinTheResolvedAngle) {
    const auto s = fullpo_test::solve(fullpo_test::scaled_startup(0.2f));
    ASSERT_TRUE(s);
    const auto feed = feeds::RaisedCosineFeed::make(s->exponent, s->exponent);
    fullpo::FullPoInputs in = small_inputs(*s, *feed);
    in.density = {};
    in.keep = fullpo::KeepCurrents::yes;
    const fullpo::FullPoResult r = fullpo::compute_full_po_cut(in);
    ASSERT_TRUE(r.ok && r.main_currents) << r.error;
    std::vector<fullpo::Direction> display;
    for (int i = 0; i < pattern::cut_samples; i += 25)
        display.push_back({r.plot_x[i], in.phi});
    const auto again = fullpo::far_field(*r.main_currents, display);
    for (std::size_t k = 0; k < display.size(); ++k) {
        EXPECT_NEAR(std::abs(again[k].co - r.field_co[25 * k]), 0, 1e-9 * std::abs(r.field_co[50]));
        EXPECT_NEAR(std::abs(again[k].cx - r.field_cx[25 * k]), 0, 1e-9 * std::abs(r.field_co[50]));
    }

    const double limit = fullpo::widest_resolved_angle(in.density.main_per_lambda);
    EXPECT_NEAR(limit * 180 / pi, 34.92, 0.01);
    in.density.main_per_lambda *= 2;
    const fullpo::FullPoResult dense = fullpo::compute_full_po_cut(in);
    ASSERT_TRUE(dense.ok && dense.main_currents) << dense.error;
    std::vector<fullpo::Direction> wide;
    for (const double phi : {0.0, pi / 4, pi / 2})
        for (int i = 0; i <= 50; ++i)
            wide.push_back({-limit + 2 * limit * i / 50, phi});
    const auto a = fullpo::far_field(*r.main_currents, wide);
    const auto b = fullpo::far_field(*dense.main_currents, wide);
    const double peak = std::abs(b[25].co);
    double worst = -400;
    for (std::size_t k = 0; k < wide.size(); ++k)
        worst = std::fmax(worst, 20 * std::log10(std::abs(a[k].co - b[k].co) / peak + 1e-30));
    EXPECT_LT(worst, -40);
}
