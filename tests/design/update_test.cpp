#include <cmath>

#include "design/checks.h"
#include "design/solver.h"
#include "design/update.h"
#include "design_fixture.h"

namespace {

class Update : public DesignCore {
  protected:
    void SetUp() override {
        DesignCore::SetUp();
        typed_startup(1);
        ASSERT_EQ(optimize_design(ds, static_cast<float>(14 * degrees), &degenerate), -1);
    }
};

// The paraboloid's lower aperture point of the solved design gives the same design
// back: the drag update keeps beta and c and refits the rest.
TEST_F(Update, LowerAperturePointGivesTheDesignBack) {
    const DesignState solved = ds;
    const double ab = ds.angle_b, rho = 2.0 * ds.focus_len / (1 + std::cos(ab));
    Update1(static_cast<float>(-rho * std::cos(ab)), static_cast<float>(-rho * std::sin(ab)));
    EXPECT_NEAR(ds.angle_b, solved.angle_b, 1e-6);
    EXPECT_NEAR(ds.focus_len, solved.focus_len, 1e-4);
    EXPECT_NEAR(ds.Do, solved.Do, 1e-4);
    EXPECT_NEAR(ds.e, solved.e, 1e-6);
    EXPECT_NEAR(ds.alpha, solved.alpha, 1e-6);
    EXPECT_NEAR(ds.vs, 15, 1e-3);
    EXPECT_NEAR(ds.dc, 14, 1e-3);
    EXPECT_NEAR(ds.thetae, 14 * degrees, 1e-6);
    EXPECT_EQ(ds.beta, solved.beta);
    EXPECT_EQ(ds.c, solved.c);
    EXPECT_EQ(ds.L, solved.L);
    EXPECT_EQ(check_err1(ds), -1);
}

// Where no conic fits (e < 0) the feed quantities keep their values.
TEST_F(Update, NegativeEccentricityStopsBeforeTheFeed) {
    ds.beta = -0.3f; // tan(beta/2) and tan((beta - thetao)/2) of opposite signs
    const DesignState before = ds;
    Update1(-40, 10);
    EXPECT_EQ(ds.e, -1.0f);
    EXPECT_EQ(ds.alpha, before.alpha);
    EXPECT_EQ(ds.vs, before.vs);
    EXPECT_EQ(ds.dc, before.dc);
    EXPECT_EQ(ds.thetae, before.thetae);
}

// Points on the axes: straight above F1 the ray has the direction -pi/2 and the
// paraboloid point is at height 2f; on the axis the point is the vertex (-f, 0); at F1
// there is no paraboloid and the checks refuse the design.
TEST_F(Update, PointsOnTheAxesDoNotFault) {
    Update1(0, 30);
    EXPECT_NEAR(ds.angle_b, -90 * degrees, 1e-6);
    EXPECT_NEAR(ds.focus_len, 15, 1e-5);

    Update1(-40, 0);
    EXPECT_EQ(ds.angle_b, 0.0f);
    EXPECT_EQ(ds.focus_len, 40.0f);

    Update1(0, 0);
    EXPECT_EQ(ds.focus_len, 0.0f);
    EXPECT_GE(check_err1(ds), 0);
}

} // namespace
