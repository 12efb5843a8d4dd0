#include <cmath>

#include "geometry/reflector_points.h"
#include "support/fp_traps.h"

namespace {

using geometry::Point;

class ReflectorPoints : public TrappedArithmetic {};

// The start-up designs' subreflectors (Gregorian e < 1, Cassegrain e > 1): the drawing's
// point and the drag's checked distance place the same point on both edge rays, whatever
// the branch sign, and the paraboloid's two forms agree bit for bit.
TEST_F(ReflectorPoints, DrawingAndDragPlaceTheSamePoints) {
    struct Case {
        const char* name;
        double c, e, beta, sigma, f;
    };
    const Case cases[] = {
        {"Gregorian", 13.9558, 0.570083, 0.0899866, 1, 57.1432},
        {"Cassegrain", 9.99281, 2.02275, 0.153281, -1, 72.0150},
    };
    for (const Case& k : cases) {
        for (double psi : {-0.205991, -1.54892}) {
            double s = 0, rho = 0;
            ASSERT_TRUE(geometry::checked_subreflector_distance(k.c, k.e, k.beta, psi, s));
            const Point p = geometry::subreflector_point(k.c, k.e, k.beta, k.sigma, psi);
            EXPECT_NEAR(p.x, -s * std::cos(psi), 1e-12) << k.name;
            EXPECT_NEAR(p.y, -s * std::sin(psi), 1e-12) << k.name;
            // Gregorian: beyond F1 (s < 0); Cassegrain: between F1 and the paraboloid.
            EXPECT_EQ(s < 0, k.e < 1) << k.name;

            ASSERT_TRUE(geometry::checked_paraboloid_distance(k.f, psi, rho));
            EXPECT_EQ(rho, geometry::paraboloid_distance(k.f, psi)) << k.name;
        }
    }
}

// A degenerate conic gives no point instead of a division fault.
TEST_F(ReflectorPoints, CheckedDistancesRefuseDegenerateDesigns) {
    double s = 7;
    EXPECT_FALSE(geometry::checked_subreflector_distance(10, 0, 0, 0.3, s)) << "e = 0";
    // 1 + e cos(psi - beta) = 0: e = 1 looking back along the axis (cos(pi - 0) = -1).
    EXPECT_FALSE(geometry::checked_subreflector_distance(10, 1, 0, std::acos(-1.0), s));
    EXPECT_FALSE(geometry::checked_subreflector_distance(INFINITY, 0.5, 0, 0.3, s));
    double rho = 7;
    EXPECT_FALSE(geometry::checked_paraboloid_distance(NAN, 0.3, rho));
    double q = 0;
    EXPECT_FALSE(geometry::finite_quotient(1, 0, q));
    EXPECT_TRUE(geometry::finite_quotient(1, 4, q));
    EXPECT_EQ(q, 0.25);
}

} // namespace
