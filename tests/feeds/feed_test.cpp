// The feed models: power normalisation, patterns, refusals, and the Gaussian beam's
// near field as an exact solution of Maxwell's equations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "feeds/feed.h"
#include "support/fp_traps.h"

namespace {

using feeds::cplx;
using feeds::CVec3;
using feeds::eta0;
using feeds::pi;
using feeds::Vec3;

// ∫ |F|²/(2η) dΩ by Gauss–Legendre in θ (split at the steep forward lobe) and the
// periodic rule in φ.
double radiated_power(const feeds::Feed& f) {
    static const double x[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274,
                                0.6178762444026438, 0.7554044083550030, 0.8656312023878318,
                                0.9445750230732326, 0.9894009349916499};
    static const double w[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                                0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                                0.0622535239386479, 0.0271524594117541};
    const int panels = 400, nphi = 16;
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double a = pi * p / panels, b = pi * (p + 1) / panels;
        for (int i = 0; i < 8; ++i) {
            for (double s : {-1.0, 1.0}) {
                const double t = (a + b) / 2 + s * x[i] * (b - a) / 2;
                for (int j = 0; j < nphi; ++j) {
                    const feeds::FarField e = f.far_field(t, 2 * pi * j / nphi);
                    const double u = (std::norm(e.e_theta) + std::norm(e.e_phi)) / (2 * eta0);
                    sum += w[i] * (b - a) / 2 * std::sin(t) * (2 * pi / nphi) * u;
                }
            }
        }
    }
    return sum;
}

class Feeds : public TrappedArithmetic {};

TEST_F(Feeds, EveryFeedRadiatesFourPi) {
    struct Case {
        const char* name;
        double qe, qh, taper, angle_deg; // taper 0: a raised cosine
    };
    const Case cases[] = {
        {"uniform half-space", 0, 0, 0, 0},
        {"cos^38.18 (start-up)", 38.18, 38.18, 0, 0},
        {"unequal exponents", 4, 9, 0, 0},
        {"Gaussian -12 dB at 11.88 deg", 0, 0, 12, 11.8767},
        {"Gaussian 3 dB at 60 deg", 0, 0, 3, 60},
        {"Gaussian barely above its bound", 0, 0, 0.14, 14},
    };
    for (const Case& c : cases) {
        if (c.taper == 0) {
            const auto f = feeds::RaisedCosineFeed::make(c.qe, c.qh);
            ASSERT_TRUE(f) << c.name;
            EXPECT_NEAR(radiated_power(*f) / (4 * pi), 1, 1e-9) << c.name;
        } else {
            const auto f = feeds::GaussianFeed::make(c.taper, c.angle_deg * pi / 180);
            ASSERT_TRUE(f) << c.name;
            EXPECT_NEAR(radiated_power(*f) / (4 * pi), 1, 1e-9) << c.name;
        }
    }
}

TEST_F(Feeds, RaisedCosineHasItsTwoPlanesAndNoBackLobe) {
    const auto f = feeds::RaisedCosineFeed::make(4, 9);
    ASSERT_TRUE(f);
    const double a = f->far_field(0, 0).e_theta.real();
    const double t = 0.5;
    EXPECT_NEAR(f->far_field(t, 0).e_theta.real() / a, std::pow(std::cos(t), 4), 1e-14);
    EXPECT_NEAR(std::abs(f->far_field(t, 0).e_phi), 0, 1e-14);
    EXPECT_NEAR(f->far_field(t, pi / 2).e_phi.real() / a, -std::pow(std::cos(t), 9), 1e-14);
    EXPECT_EQ(std::abs(f->far_field(2.0, 0.3).e_theta), 0);
    std::string why;
    EXPECT_FALSE(feeds::RaisedCosineFeed::make(-1, 2, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(feeds::RaisedCosineFeed::make(2, NAN));
}

TEST_F(Feeds, GaussianIsTaperDownAtItsAngleAndRefusesWhatCannotBe) {
    struct Case {
        double taper, angle_deg;
    };
    for (const Case c : {Case{12, 11.8767}, Case{10, 14}, Case{3, 60}, Case{40, 5}}) {
        const auto f = feeds::GaussianFeed::make(c.taper, c.angle_deg * pi / 180);
        ASSERT_TRUE(f) << c.taper;
        const double ratio = std::abs(f->far_field(c.angle_deg * pi / 180, 0).e_theta) /
                             std::abs(f->far_field(0, 0).e_theta);
        EXPECT_NEAR(20 * std::log10(ratio), -c.taper, 1e-10) << c.taper;
    }
    // The bound is 20·log10(2/(1 + cos A)): 0.13 dB at 14°, 2.5 dB at 60°.
    EXPECT_NEAR(feeds::GaussianFeed::minimum_taper_db(14 * pi / 180), 0.12997, 1e-5);
    EXPECT_NEAR(feeds::GaussianFeed::minimum_taper_db(pi / 3), 2.4988, 1e-4);
    struct Bad {
        double taper, angle_deg;
        const char* what;
    };
    const Bad bad[] = {{0.12, 14, "below the Huygens bound"},
                       {2.4, 60, "below the bound at 60"},
                       {0, 14, "no taper"},
                       {-3, 14, "negative taper"},
                       {10, 0, "no angle"},
                       {10, 90, "angle of 90"},
                       {10, NAN, "angle not a number"}};
    for (const Bad& b : bad) {
        std::string why;
        EXPECT_FALSE(feeds::GaussianFeed::make(b.taper, b.angle_deg * pi / 180,
                                               feeds::GaussianField::exact, &why))
            << b.what;
        EXPECT_FALSE(why.empty()) << b.what;
    }
}

// ∇ × F at p by central differences.
template <class Field> CVec3 curl(Field f, Vec3 p, double h) {
    auto d = [&](Vec3 dir) {
        const CVec3 a = f(p + h * dir), b = f(p - h * dir);
        return (1.0 / (2 * h)) * (a - b);
    };
    const CVec3 dx = d({1, 0, 0}), dy = d({0, 1, 0}), dz = d({0, 0, 1});
    return {dy.z - dz.y, dz.x - dx.z, dx.y - dy.x};
}

double norm(const CVec3& v) {
    return std::sqrt(std::norm(v.x) + std::norm(v.y) + std::norm(v.z));
}

TEST_F(Feeds, GaussianNearFieldSolvesMaxwellsEquations) {
    // −12 dB at 11.88° puts the Rayleigh distance near 10 λ; probe at one and two of them,
    // on and off the axis: ∇ × E = −jkη H and ∇ × H = jk E/η.
    const auto f = feeds::GaussianFeed::make(12, 11.8767 * pi / 180);
    ASSERT_TRUE(f);
    const double b = f->rayleigh_distance();
    EXPECT_NEAR(b, 10.0, 0.5);
    const cplx jk(0, feeds::k0);
    for (const Vec3 p : {Vec3{0.3, -0.2, b}, Vec3{2.5, 1.5, 2 * b}, Vec3{-4, 3, 0.5 * b}}) {
        auto e = [&](Vec3 q) { return f->field_at(q).e; };
        auto h = [&](Vec3 q) { return f->field_at(q).h; };
        const feeds::NearField here = f->field_at(p);
        const CVec3 ce = curl(e, p, 1e-4), ch = curl(h, p, 1e-4);
        const CVec3 want_ce = (-jk * eta0) * here.h, want_ch = (jk / eta0) * here.e;
        EXPECT_LT(norm(ce - want_ce) / norm(want_ce), 1e-6) << p.x;
        EXPECT_LT(norm(ch - want_ch) / norm(want_ch), 1e-6) << p.x;
    }
}

TEST_F(Feeds, GaussianNearFieldTendsToItsFarField) {
    const auto f = feeds::GaussianFeed::make(10, 14 * pi / 180);
    ASSERT_TRUE(f);
    const double r = 2e5;
    for (const double t : {0.0, 0.1, 0.25}) {
        const Vec3 p{r * std::sin(t) * std::cos(0.7), r * std::sin(t) * std::sin(0.7),
                     r * std::cos(t)};
        const feeds::NearField exact = f->field_at(p);
        const feeds::NearField far = feeds::point_source_field(*f, p);
        EXPECT_LT(norm(exact.e - far.e) / norm(far.e), 1e-3) << t;
        EXPECT_LT(norm(exact.h - far.h) / norm(far.h), 1e-3) << t;
    }
}

TEST_F(Feeds, PointSourceFieldIsATransverseOutgoingWave) {
    const auto f = feeds::RaisedCosineFeed::make(3, 5);
    ASSERT_TRUE(f);
    const Vec3 p{1, 2, 30};
    const double r = std::sqrt(numeric::dot(p, p));
    const feeds::NearField n = f->field_at(p);
    const CVec3 rhat = numeric::to_complex((1 / r) * p);
    EXPECT_LT(std::abs(numeric::dot(n.e, rhat)), 1e-12 * norm(n.e));
    EXPECT_LT(norm(n.h - (1 / eta0) * numeric::cross(rhat, n.e)), 1e-12 * norm(n.h));
    const feeds::FarField ff = f->far_field(std::acos(p.z / r), std::atan2(p.y, p.x));
    EXPECT_NEAR(norm(n.e) * r, std::sqrt(std::norm(ff.e_theta) + std::norm(ff.e_phi)), 1e-9);
    EXPECT_EQ(norm(f->field_at(Vec3{}).e), 0); // the phase centre is outside the model
}

} // namespace
