// The corrugated horn as its Gaussian beam: the waist against the closed forms of
// Goldsmith (Quasioptical Systems, ch. 7) for a long and a short horn, the far field against
// the complex source point's exact far field, and the horn as a fixed object whose waist
// leaves F2 away from the reference frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "feeds/feed.h"
#include "feeds/feed_choice.h"
#include "feeds/horn_feed.h"
#include "numeric/units.h"

namespace {

using feeds::pi;

constexpr double c0 = 299792458.0;

struct Horn {
    const char* name;
    double a, slant; // m
};
// π·w²/(λ·R) at 12 GHz: 0.156 (long) and 9.37 (short).
constexpr Horn long_horn{"long", 0.030, 0.300};
constexpr Horn short_horn{"short", 0.600, 2.000};

feeds::FeedChoice horn_choice(const Horn& h) {
    feeds::FeedChoice c;
    c.kind = feeds::FeedKind::horn;
    c.horn_a = h.a;
    c.horn_slant = h.slant;
    c.horn_a_physical = c.horn_slant_physical = true;
    return c;
}

feeds::ChosenFeed horn_at(const Horn& h, double hz, double reference_hz) {
    feeds::FeedDesign d;
    d.frequency_hz = hz;
    d.reference_hz = reference_hz;
    return feeds::choose_feed(horn_choice(h), d);
}

// The field taper (dB) of the E-plane far field at theta.
double taper_db(const feeds::Feed& f, double theta) {
    return 20 * std::log10(std::abs(f.far_field(0, 0).e_theta) /
                           std::abs(f.far_field(theta, 0).e_theta));
}

TEST(HornFeed, WaistAgainstTheClosedFormsAndBackAlongTheBeam) {
    for (const Horn& h : {long_horn, short_horn}) {
        SCOPED_TRACE(h.name);
        const double lambda = c0 / 12e9;
        const feeds::HornBeam b = feeds::horn_beam(h.a, h.slant, lambda);
        const double w = 0.6435 * h.a, u = pi * w * w / (lambda * h.slant);
        EXPECT_DOUBLE_EQ(b.w, w);
        EXPECT_NEAR(b.w0, w / std::sqrt(1 + u * u), 1e-15);
        EXPECT_NEAR(b.waist_behind, h.slant / (1 + std::pow(lambda * h.slant / (pi * w * w), 2)),
                    1e-15);
        // A beam of that waist, propagated to the aperture, has the aperture's radius and
        // the horn's slant as its phase radius: w(z) = w0·√(1 + (z/zc)²), R(z) = z + zc²/z.
        const double zc = pi * b.w0 * b.w0 / lambda, z = b.waist_behind;
        EXPECT_NEAR(b.w0 * std::sqrt(1 + z * z / (zc * zc)), w, 1e-12);
        EXPECT_NEAR(z + zc * zc / z, h.slant, 1e-12);
    }
    // The limits: a long horn's waist lies near its aperture with the aperture's size; a
    // short horn's near its apex, its far-field angle λ/(π·w0) → w/R.
    const double lambda = c0 / 12e9;
    const feeds::HornBeam l = feeds::horn_beam(long_horn.a, long_horn.slant, lambda);
    EXPECT_GT(l.w0 / l.w, 0.98);
    EXPECT_LT(l.waist_behind / long_horn.slant, 0.03);
    const feeds::HornBeam s = feeds::horn_beam(short_horn.a, short_horn.slant, lambda);
    EXPECT_GT(s.waist_behind / short_horn.slant, 0.98);
    EXPECT_NEAR(lambda / (pi * s.w0) / (s.w / short_horn.slant), 1, 0.006);
}

// The exact far field of the complex source point, ((1 + cos θ)/2)·exp(kb(cos θ − 1)) with
// kb = 2/θ0² = 2π²·(w0/λ)², not the paraxial exp(−(θ/θ0)²), which differs by 0.5 % at 14°.
TEST(HornFeed, FarFieldIsTheComplexSourcePointsOfTheWaist) {
    for (const Horn& h : {long_horn, short_horn}) {
        SCOPED_TRACE(h.name);
        const feeds::ChosenFeed f = horn_at(h, 12e9, 12e9);
        ASSERT_FALSE(f.refused) << f.why;
        ASSERT_TRUE(f.feed && f.near_feed);
        EXPECT_FALSE(f.raised_cosine);
        const double lambda = c0 / 12e9;
        const double w0 = feeds::horn_beam(h.a, h.slant, lambda).w0 / lambda;
        const double kb = 2 * pi * pi * w0 * w0;
        for (double deg : {5.0, 14.0, 30.0}) {
            const double t = deg * pi / 180;
            const double exact = (1 + std::cos(t)) / 2 * std::exp(kb * (std::cos(t) - 1));
            EXPECT_NEAR(std::pow(10, -taper_db(*f.feed, t) / 20) / exact, 1, 1e-12) << deg;
        }
    }
    EXPECT_EQ(horn_at(long_horn, 12e9, 12e9).name, "horn a=30.0mm R=300.0mm");
}

TEST(HornFeed, LongHornNarrowsWithFrequencyShortHornHardlyChanges) {
    const double edge = 20 * pi / 180;
    auto change = [&](const Horn& h) {
        return taper_db(*horn_at(h, 12.75e9, 11.7e9).feed, edge) -
               taper_db(*horn_at(h, 10.7e9, 11.7e9).feed, edge);
    };
    // Long: θ0 ∝ λ nearly, the taper (∝ 1/θ0²) grows by about (12.75/10.7)² = 1.42 times.
    const double low = taper_db(*horn_at(long_horn, 10.7e9, 11.7e9).feed, edge);
    EXPECT_GT(change(long_horn), 0.3 * low);
    // Short: θ0 ≈ (w/R)·√(1 + 1/u²) changes by 0.2 % over the band.
    const double short_low = taper_db(*horn_at(short_horn, 10.7e9, 11.7e9).feed, edge);
    EXPECT_LT(std::fabs(change(short_horn)), 0.01 * short_low);
}

// Placed with its waist at F2 at the reference frequency, the horn's waist moves along the
// axis at another: the source point shifts by the waist's move, in wavelengths there.
TEST(HornFeed, WaistLeavesF2AwayFromTheReference) {
    const double ref = 11.7e9, hz = 12.75e9;
    const auto at_ref = horn_at(long_horn, ref, ref);
    EXPECT_EQ(dynamic_cast<const feeds::GaussianFeed&>(*at_ref.feed).source_shift(), 0);
    const auto moved = horn_at(long_horn, hz, ref);
    const double lambda = c0 / hz;
    const double expect = (feeds::horn_beam(long_horn.a, long_horn.slant, c0 / ref).waist_behind -
                           feeds::horn_beam(long_horn.a, long_horn.slant, lambda).waist_behind) /
                          lambda;
    ASSERT_NE(expect, 0);
    for (const feeds::Feed* f : {moved.feed.get(), moved.near_feed.get()})
        EXPECT_NEAR(dynamic_cast<const feeds::GaussianFeed&>(*f).source_shift(), expect, 1e-12);
    // Far field: the phase k·dz·(cos θ − 1) relative to boresight.
    const double t = 0.3;
    const double phase =
        std::arg(moved.feed->far_field(t, 0).e_theta / moved.feed->far_field(0, 0).e_theta);
    EXPECT_NEAR(std::remainder(phase - 2 * pi * expect * (std::cos(t) - 1), 2 * pi), 0, 1e-9);
    // Near field: the unmoved beam's field at the point moved back by dz.
    const double w0 = feeds::horn_beam(long_horn.a, long_horn.slant, lambda).w0 / lambda;
    const auto still = feeds::GaussianFeed::from_waist(w0, feeds::GaussianField::exact);
    ASSERT_TRUE(still);
    const feeds::Vec3 p{3, -2, 40};
    const feeds::NearField a = moved.near_feed->field_at(p);
    const feeds::NearField b = still->field_at({p.x, p.y, p.z - expect});
    EXPECT_NEAR(std::abs(a.e.x - b.e.x), 0, 1e-12 * std::abs(b.e.x));
    EXPECT_NEAR(std::abs(a.h.y - b.h.y), 0, 1e-12 * std::abs(b.h.y));
}

TEST(HornFeed, RefusedWithoutAFrequency) {
    const auto f = horn_at(long_horn, 0, 0);
    EXPECT_TRUE(f.refused);
    EXPECT_NE(f.why.find("frequency"), std::string::npos);
    EXPECT_TRUE(feeds::needs_frequency(horn_choice(long_horn)));
}

} // namespace
