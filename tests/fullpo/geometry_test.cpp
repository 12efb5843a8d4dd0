// The antenna in three dimensions, checked by tracing rays from the feed through the
// subreflector's rim cone and the main reflector to the aperture plane.
#include <gtest/gtest.h>

#include <cmath>

#include "fullpo/geometry.h"
#include "fullpo/solved_design.h"
#include "fullpo/surface_grid.h"
#include "geometry/reflector_points.h"
#include "numeric/legendre.h"
#include "support/fp_traps.h"

namespace {

using fullpo::Vec3;
using fullpo_test::TypedDesign;

constexpr double pi = 3.141592653589793;

Vec3 reflect(Vec3 u, Vec3 n) {
    return u - (2 * dot(u, n)) * n;
}
double length(Vec3 v) {
    return std::sqrt(dot(v, v));
}

// The nearest point ahead on z = (x² + y²)/(4f) − f along s + t·u.
double hit_paraboloid(Vec3 s, Vec3 u, double f) {
    const double a = u.x * u.x + u.y * u.y;
    const double b = 2 * (s.x * u.x + s.y * u.y) - 4 * f * u.z;
    const double c = s.x * s.x + s.y * s.y - 4 * f * (s.z + f);
    const double disc = std::sqrt(b * b - 4 * a * c);
    const double t1 = (-b - disc) / (2 * a), t2 = (-b + disc) / (2 * a);
    return t1 > 1e-9 ? t1 : t2;
}

class Geometry : public TrappedArithmetic, public ::testing::WithParamInterface<TypedDesign> {};

TEST_P(Geometry, RaysFromTheFeedConeFillTheAperture) {
    const auto solved = fullpo_test::solve(GetParam());
    ASSERT_TRUE(solved) << GetParam().name;
    const auto sys = fullpo::ReflectorSystem::make(solved->geometry);
    ASSERT_TRUE(sys);
    const fullpo::DesignGeometry& g = solved->geometry;
    const Vec3 f2 = sys->f2();
    EXPECT_NEAR(length(f2), 2 * g.c, 1e-12);
    double path0 = -1;
    for (const double tf : {0.0, 0.5, 1.0}) {
        for (int k = 0; k < 12; ++k) {
            const double theta = tf * g.thetae, phi = 2 * pi * k / 12;
            const Vec3 s = sys->sub_point(theta, phi);
            const Vec3 u = (1 / length(s - f2)) * (s - f2);
            // The ray leaves F2 at theta from the feed axis.
            EXPECT_NEAR(std::acos(std::fmin(1.0, dot(u, sys->rim_feed().z))), theta, 1e-7);
            const Vec3 v = reflect(u, sys->sub_normal(s));
            // Through F1 (Gregorian: ahead; Cassegrain: behind, seeming to come from it).
            const Vec3 to_f1 = Vec3{} - s;
            EXPECT_NEAR(length(cross(v, to_f1)) / length(to_f1), 0, 1e-9);
            EXPECT_GT(dot(v, to_f1) * (sys->gregorian() ? 1 : -1), 0);
            const double t = hit_paraboloid(s, v, g.focus_len);
            const Vec3 q = s + t * v;
            const Vec3 w = reflect(v, sys->main_normal(q.x, q.y));
            EXPECT_NEAR(w.z, 1, 1e-9); // parallel to the axis after the main reflector
            const double path = length(s - f2) + t + (0 - q.z);
            if (path0 < 0) path0 = path;
            EXPECT_NEAR(path, path0, 1e-8 * path0);
            const double rho = std::hypot(q.x - g.Do, q.y);
            if (tf == 0) {
                EXPECT_NEAR(rho, 0, 2e-4 * g.D) << "central ray";
            }
            if (tf == 1) {
                EXPECT_NEAR(rho, g.D / 2, 2e-4 * g.D) << "rim ray at phi " << phi;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, Geometry,
                         ::testing::Values(fullpo_test::startup_gregorian,
                                           fullpo_test::startup_cassegrain, fullpo_test::granet[2],
                                           fullpo_test::granet[3]),
                         [](const auto& info) { return std::to_string(info.index); });

// The feed turned by a pointing error points where the drawing points the horn: from F2
// (the drawing's feed point) along the drawing's horn axis, whose frame (x, y) is this
// frame's (z, x).
TEST_F(TrappedArithmetic, TheTurnedFeedPointsAsTheDrawnHorn) {
    for (const TypedDesign& t : {fullpo_test::startup_gregorian, fullpo_test::startup_cassegrain}) {
        const auto solved = fullpo_test::solve(t);
        ASSERT_TRUE(solved) << t.name;
        const fullpo::DesignGeometry& g = solved->geometry;
        const auto sys = fullpo::ReflectorSystem::make(g);
        ASSERT_TRUE(sys);
        const geometry::Point f2 = geometry::feed_point(g.c, g.beta);
        EXPECT_NEAR(sys->f2().z, f2.x, 1e-9) << t.name;
        EXPECT_NEAR(sys->f2().x, f2.y, 1e-9) << t.name;
        for (const double thetap_deg : {-2.5, 0.0, 2.5}) {
            const float thetap = static_cast<float>(thetap_deg * pi / 180);
            const double a = geometry::horn_axis_angle(static_cast<float>(g.alpha),
                                                       static_cast<float>(g.beta), thetap);
            const fullpo::FeedFrame f = sys->tilted_feed(thetap);
            EXPECT_NEAR(f.z.z, std::cos(a), 1e-7) << t.name << " ThetaP " << thetap_deg;
            EXPECT_NEAR(f.z.x, std::sin(a), 1e-7) << t.name << " ThetaP " << thetap_deg;
            EXPECT_NEAR(f.z.y, 0, 1e-15);
            // The co-polarisation stays in the offset plane, square to the axis.
            EXPECT_NEAR(dot(f.x, f.z), 0, 1e-12);
            EXPECT_NEAR(f.x.y, 0, 1e-15);
        }
    }
}

TEST_F(TrappedArithmetic, GeometryRefusesWhatItCannotRepresent) {
    const fullpo::DesignGeometry good{57.1432, 61.8128,   100,       0.570083,
                                      13.9558, 0.0899866, -0.325942, 0.244346};
    EXPECT_TRUE(fullpo::ReflectorSystem::make(good));
    struct Case {
        const char* what;
        fullpo::DesignGeometry g;
    };
    auto with = [&](auto change) {
        fullpo::DesignGeometry g = good;
        change(g);
        return g;
    };
    const Case cases[] = {
        {"no focal length", with([](auto& g) { g.focus_len = 0; })},
        {"negative c", with([](auto& g) { g.c = -1; })},
        {"eccentricity 1", with([](auto& g) { g.e = 1; })},
        {"negative eccentricity", with([](auto& g) { g.e = -1; })},
        {"edge angle 90", with([](auto& g) { g.thetae = pi / 2; })},
        {"not a number", with([](auto& g) { g.Do = NAN; })},
        {"cone past the asymptote", with([](auto& g) {
             g.e = 1.05;
             g.thetae = 1.4;
         })},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(fullpo::ReflectorSystem::make(c.g, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST_F(TrappedArithmetic, GridsIntegrateTheirSurfacesAreas) {
    // Gauss–Legendre nodes and weights integrate polynomials of degree 2n − 1 exactly.
    std::vector<double> x, w;
    quadrature::gauss_legendre(7, x, w);
    double s0 = 0, s12 = 0;
    for (int i = 0; i < 7; ++i) {
        s0 += w[i];
        s12 += w[i] * std::pow(x[i], 12);
    }
    EXPECT_NEAR(s0, 2, 1e-14);
    EXPECT_NEAR(s12, 2.0 / 13, 1e-14);
    // The main reflector's area: a paraboloid cap over the aperture circle (closed form
    // for the centred case, F = 10, D = 20 about the axis).
    const fullpo::DesignGeometry centred{10, 0, 20, 0.5, 5, 0.01, 0.0, 0.3};
    const auto sys = fullpo::ReflectorSystem::make(centred);
    ASSERT_TRUE(sys);
    const fullpo::SurfaceGrid m = fullpo::main_reflector_grid(*sys, 1.5);
    double area = 0;
    for (double wi : m.w)
        area += wi;
    const double f = 10, a = 10; // area = (8π f²/3)((1 + a²/(4f²))^1.5 − 1)
    EXPECT_NEAR(area, 8 * pi * f * f / 3 * (std::pow(1 + a * a / (4 * f * f), 1.5) - 1), 1e-9);
    EXPECT_EQ(fullpo::main_reflector_grid(*sys, 0).size(), 0u); // a density of 0 is refused
}

} // namespace
