// The aperture grid, the kernel's capacity, and the pattern driver against closed forms.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "pattern/engine_state.h"
#include "pattern/integration.h"
#include "pattern/kernel.h"
#include "pattern/patter.h"

namespace {

// The tests' engine object.
pattern::EngineState engine;

TEST(Grid, RoundingUpToEven) {
    const int cases[][2] = {{-1, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 4}, {13, 14}, {14, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(pattern::round_up_to_even(c[0]), c[1]) << c[0];
}

TEST(Grid, PointCounts) {
    struct Case {
        float rmin_fraction;
        int NRADAL;
        int points;
    };
    // 2 + 2·NR·(NR + 1) for a full disc with even NRADAL; 462 with a hole a tenth of the
    // radius (6 points on the inner circle). NRADAL 13 integrates 14 radial intervals but
    // keeps 52 rim intervals: circles 2, 4, 8, 12, 14, 18, ..., 48, 52 by hand, 392 points.
    // NRADAL 0 still integrates two radial intervals, 2 points on each of the 3 circles.
    const Case cases[] = {{0, 14, 422},  {0, 30, 1862}, {0.1f, 14, 462}, {0, 31, 2050},
                          {0, 32, 2114}, {0, 13, 392},  {0, 0, 6}};
    const float RMAX = 10;
    for (const Case& c : cases) {
        EXPECT_EQ(pattern::smpson_point_count(c.rmin_fraction * RMAX, RMAX, c.NRADAL), c.points)
            << "NRADAL " << c.NRADAL << ", RMIN/RMAX " << c.rmin_fraction;
    }
}

void initialise(float D, float rmin, float F, float q, int NRADAL, float PHIP = 0) {
    float co = 0, cx = 0, spill = 0;
    pattern::PATTER(engine, D, rmin, F, 0, q, q, 0, 0, PHIP, NRADAL, co, cx, spill, 1);
}

void repeat_with(int NRADAL) {
    float co = 0;
    float cx = 0;
    float spill = 0;
    pattern::PATTER(engine, 20, 0, 10, 0, 2, 2, 0, 0.1f, 0, NRADAL, co, cx, spill, 0);
}

using GridCapacityDeathTest = ::testing::Test;

// The message goes to standard output; the death test reads standard error.
TEST_F(GridCapacityDeathTest, GridsPastTheCapacityEndTheProgram) {
    const char* message = "^FATAL PROBLEM \\(VINTGD\\): SUBROUTINE  DIMENSIONS EXCEEDED$";
    for (int NRADAL : {31, 32}) {
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                initialise(20, 0, 10, 2, NRADAL);
            },
            ::testing::ExitedWithCode(1), message)
            << NRADAL;
    }
    // A later pass on a larger grid than the initialised one stops the same way instead of
    // reading past the caches.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            initialise(20, 0, 10, 2, 14);
            repeat_with(32);
        },
        ::testing::ExitedWithCode(1), message);
}

TEST_F(GridCapacityDeathTest, LastCachePointIsAcceptedAndTheNextIsNot) {
    pattern::complex DE[3];
    float DP = 0, TH = 0, PH = 0, D0 = 0, F = 10, X = 0, Y = 0, Z = 0, AZ = 3.1415927f, EL = 0,
          E = 2, H = 2, POL = 0;
    engine.D0 = D0, engine.F = F, engine.XELEM = X, engine.YELEM = Y, engine.ZELEM = Z;
    engine.AZIMUT = AZ, engine.ELEVAT = EL, engine.E = E, engine.H = H, engine.PHIPOL = POL;
    pattern::VINTGD(engine, pattern::IPTMAX, 3, 0.5f, 1, DE, DP, TH, PH);
    EXPECT_GT(DP, 0);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            pattern::VINTGD(engine, pattern::IPTMAX + 1, 3, 0.5f, 1, DE, DP, TH, PH);
        },
        ::testing::ExitedWithCode(1), "DIMENSIONS EXCEEDED$");
}

TEST(Patter, FeedPowerAndEmptyAnnulus) {
    initialise(20, 10, 10, 1, 14); // RMIN = RMAX: nothing intercepted
    const double eta = 376.73032f, pi = 3.1415927f;
    EXPECT_NEAR(engine.PFEED, float(pi / eta) / 3, 1e-12);
    float co = 0, cx = 0, spill = 0;
    pattern::PATTER(engine, 20, 10, 10, 0, 1, 1, 0, 0, 0, 14, co, cx, spill, 1);
    EXPECT_EQ(spill, 200.0f);
    EXPECT_EQ(co, -200.0f);
    EXPECT_EQ(cx, -200.0f);
}

// The symmetric antenna: D = 20, F = 10, feed field 10 dB down at the rim.
class SymmetricReflector : public ::testing::Test {
  protected:
    static constexpr float D = 20, F = 10, q = 2.2538f;
    float co = 0, cx = 0, spill = 0;
    void SetUp() override {
        pattern::PATTER(engine, D, 0, F, 0, q, q, 0, 0, 0, 14, co, cx, spill, 1);
    }
    void at(float theta, float phi) {
        pattern::PATTER(engine, D, 0, F, 0, q, q, 0, theta, phi, 14, co, cx, spill, 0);
    }
};

TEST_F(SymmetricReflector, SpilloverGainAndCrossPolar) {
    const double rim = 2 * std::atan(D / (4 * F));
    const double closed_spill = -10 * std::log10(1 - std::pow(std::cos(rim), 2 * q + 1));
    const double uniform_gain = 10 * std::log10(std::pow(M_PI * D, 2));
    struct Reference {
        const char* what;
        double value, expected, tol;
    };
    const Reference refs[] = {
        // Closed form of the raised-cosine power inside the rim angle; Simpson on 422
        // points is good to a few thousandths of a dB.
        {"spillover, dB", spill, closed_spill, 0.003},
        // About 82 % of the uniform-aperture gain 35.96 dB.
        {"boresight gain, dBi", co, 35.1, 0.1},
        {"efficiency", std::pow(10, (co - uniform_gain) / 10), 0.82, 0.015},
    };
    for (const Reference& r : refs)
        EXPECT_NEAR(r.value, r.expected, r.tol) << r.what;
    EXPECT_NEAR(closed_spill, 0.27, 0.01);
    EXPECT_LT(cx, co - 100);
    for (float theta : {0.02f, 0.05f, 0.1f, 0.3f}) {
        at(theta, 0);
        EXPECT_LT(cx, co - 100) << theta;
    }
}

TEST_F(SymmetricReflector, RepeatedDirectionsGiveTheSameGains) {
    const float kept_spill = spill;
    at(0.07f, 0.4f);
    const float co1 = co, cx1 = cx;
    at(0.2f, 1.2f);
    at(0.07f, 0.4f);
    EXPECT_EQ(co, co1);
    EXPECT_EQ(cx, cx1);
    EXPECT_EQ(spill, kept_spill);
    // The geometry arguments of a repeat call are ignored.
    pattern::PATTER(engine, 55, 3, 4, 1, 9, 9, 0.3f, 0.07f, 0.4f, 14, co, cx, spill, 0);
    EXPECT_EQ(co, co1);
    EXPECT_EQ(cx, cx1);
    EXPECT_EQ(spill, kept_spill);
}

TEST(Patter, FurtherDirectionMatchesAnInitialisingCallThere) {
    // The further pass evaluates the kernel circle by circle; the initialising pass point by
    // point. Both must give the same numbers for the same direction.
    const float theta = 0.031f, phi = 0.9f;
    float co1 = 0, cx1 = 0, sp1 = 0, co0 = 0, cx0 = 0, sp0 = 0;
    pattern::PATTER(engine, 40, 1, 30, 25, 6, 7, 0.05f, theta, phi, 16, co1, cx1, sp1, 1);
    pattern::PATTER(engine, 40, 1, 30, 25, 6, 7, 0.05f, 0.2f, 0.1f, 16, co0, cx0, sp0, 0);
    pattern::PATTER(engine, 40, 1, 30, 25, 6, 7, 0.05f, theta, phi, 16, co0, cx0, sp0, 0);
    EXPECT_EQ(co0, co1);
    EXPECT_EQ(cx0, cx1);
    EXPECT_EQ(sp0, sp1);
}

TEST_F(SymmetricReflector, CutPlaneSwapsTheComponentsOnBoresight) {
    // At φ = π/2 co-polar is −Eφ and cross-polar Eθ: for the symmetric antenna the
    // boresight gain does not depend on the cut plane.
    at(0, 0);
    const float co0 = co;
    at(0, 1.5707964f);
    EXPECT_NEAR(co, co0, 1e-4);
    EXPECT_LT(cx, co - 100);
}

TEST(Patter, OffsetTiltedFeedStaysFiniteAndBelowDirectivityLimit) {
    float co = 0, cx = 0, spill = 0;
    pattern::PATTER(engine, 30, 1, 18, 20, 8, 8, 0.1f, 0, 0, 14, co, cx, spill, 1);
    EXPECT_TRUE(std::isfinite(co));
    EXPECT_GT(spill, 0);
    EXPECT_LT(co, 10 * std::log10(std::pow(M_PI * 30, 2)));
    EXPECT_GT(co, cx);
}

} // namespace
