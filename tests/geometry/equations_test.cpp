#include <cmath>
#include <vector>

#include "geometry/equations.h"
#include "numeric/checked_math.h"
#include "state/design_state.h"
#include "support/fp_traps.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The degenerate values met by the equations of the current test.
DegenerateEvents degenerate;

struct Expected {
    const char* name;
    float DesignState::*member;
    float (*equation)(const DesignState&, DegenerateEvents*);
    double value;
    double tolerance;
};

// Evaluates the equations in the solver's order from Do, focus_len and beta and
// compares each stored result with its reference value.
void check_solver_order(const std::vector<Expected>& table) {
    for (const Expected& row : table) {
        ds.*row.member = row.equation(ds, &degenerate);
        EXPECT_NEAR(ds.*row.member, row.value, row.tolerance) << row.name;
    }
}

class Equations : public TrappedArithmetic {
  protected:
    void SetUp() override {
        TrappedArithmetic::SetUp();
        degenerate = {};
    }
};

// Reference values: the Gregorian check values of the geometry equations (the inputs
// Do, focus_len and beta are given to six figures, so the results agree to about 1e-5
// relative; lengths are checked to their last given digit).
TEST_F(Equations, GregorianCheckValues) {
    ds.d = 100, ds.vs = 15, ds.sigma = 1;
    ds.Do = 61.8128f, ds.focus_len = 57.1432f, ds.beta = 0.0899866f;
    check_solver_order({
        {"angle_e", &DesignState::angle_e, thetau_cal, -1.54892, 2e-5},
        {"thetao", &DesignState::thetao, thetao_cal, -0.991595, 2e-6},
        {"angle_b", &DesignState::angle_b, thetal_cal, -0.205991, 2e-6},
        {"e", &DesignState::e, e_cal, 0.570083, 2e-6},
        {"alpha", &DesignState::alpha, alpha_cal, -0.325942, 2e-6},
        {"c", &DesignState::c, c_cal, 13.9558, 2e-4},
        {"dc", &DesignState::dc, dc_cal, 14.000, 1e-3},
        {"L", &DesignState::L, L_cal, 67.000, 1e-3},
        {"thetae", &DesignState::thetae, thetae_cal, 0.244346, 2e-6},
    });
    EXPECT_NEAR(vs_cal(ds, &degenerate), 15.000, 1e-4);
    EXPECT_EQ(degenerate.count, 0);
}

// Reference values: the Cassegrain check values of the geometry equations.
TEST_F(Equations, CassegrainCheckValues) {
    ds.d = 100, ds.vs = 15, ds.sigma = -1;
    ds.Do = 81.3608f, ds.focus_len = 72.0150f, ds.beta = 0.153281f;
    check_solver_order({
        {"angle_e", &DesignState::angle_e, thetau_cal, -1.47885, 2e-5},
        {"thetao", &DesignState::thetao, thetao_cal, -1.02840, 2e-5},
        {"angle_b", &DesignState::angle_b, thetal_cal, -0.428784, 2e-6},
        {"e", &DesignState::e, e_cal, 2.02275, 2e-5},
        {"alpha", &DesignState::alpha, alpha_cal, 0.446354, 2e-6},
        {"c", &DesignState::c, c_cal, 9.99281, 2e-4},
        {"dc", &DesignState::dc, dc_cal, 14.000, 1e-3},
        {"L", &DesignState::L, L_cal, 67.000, 1e-3},
        {"thetae", &DesignState::thetae, thetae_cal, 0.244346, 2e-6},
    });
    EXPECT_EQ(degenerate.count, 0);
}

// The clearance and length keep the sign of e^2 - 1: with its absolute value the
// Gregorian design would be off by about twice the subreflector's extent.
TEST_F(Equations, ClearanceAndLengthDependOnTheConfiguration) {
    ds.d = 100, ds.vs = 15, ds.sigma = 1;
    ds.Do = 61.8128f, ds.focus_len = 57.1432f, ds.beta = 0.0899866f;
    ds.angle_e = thetau_cal(ds, &degenerate), ds.thetao = thetao_cal(ds, &degenerate),
    ds.angle_b = thetal_cal(ds, &degenerate);
    ds.e = e_cal(ds, &degenerate), ds.c = c_cal(ds, &degenerate);
    const float gregorian_dc = dc_cal(ds, &degenerate), gregorian_L = L_cal(ds, &degenerate);
    ds.sigma = -1; // the same conic read as the other branch
    EXPECT_GT(std::fabs(dc_cal(ds, &degenerate) - gregorian_dc), 1.0);
    EXPECT_GT(std::fabs(L_cal(ds, &degenerate) - gregorian_L), 1.0);
}

TEST_F(Equations, SubreflectorHeightRoundTrip) {
    for (int sigma : {1, -1}) {
        ds.d = 100, ds.sigma = static_cast<int16_t>(sigma);
        ds.Do = sigma == 1 ? 61.8128f : 81.3608f;
        ds.focus_len = sigma == 1 ? 57.1432f : 72.0150f;
        ds.beta = sigma == 1 ? 0.0899866f : 0.153281f;
        ds.angle_e = thetau_cal(ds, &degenerate), ds.thetao = thetao_cal(ds, &degenerate),
        ds.angle_b = thetal_cal(ds, &degenerate);
        ds.e = e_cal(ds, &degenerate);
        for (float vs : {1.0f, 15.0f, 250.0f}) {
            ds.vs = vs;
            ds.c = c_cal(ds, &degenerate);
            EXPECT_NEAR(vs_cal(ds, &degenerate), vs, vs * 1e-6)
                << "sigma " << sigma << " vs " << vs;
        }
    }
}

TEST_F(Equations, EccentricitySigns) {
    struct Case {
        int sigma;
        float beta, thetao;
        double low, high; // e lies in [low, high]
    };
    const Case cases[] = {
        {1, -0.1f, -0.99f, -1, -1},     // tan(beta/2) and tan((beta - thetao)/2) of opposite signs
        {1, 1.0f, -2.5f, -1, -1},       // beta - thetao beyond pi
        {1, 1.0f, 0.5f, -0.99, -0.01},  // t > 1: negative, yet not -1
        {-1, 1.0f, 0.5f, -1e9, -1.01},  // t > 1 on the hyperbola: below -1
        {1, 0.09f, -0.99f, 0.01, 0.99}, // an ellipse
        {-1, 0.15f, -1.03f, 1.01, 1e9}, // a hyperbola
    };
    for (const Case& k : cases) {
        ds.sigma = static_cast<int16_t>(k.sigma), ds.beta = k.beta, ds.thetao = k.thetao;
        const float e = e_cal(ds, &degenerate);
        EXPECT_GE(e, k.low) << k.beta << " " << k.thetao;
        EXPECT_LE(e, k.high) << k.beta << " " << k.thetao;
    }
    EXPECT_EQ(degenerate.count, 0);
}

// Reference values: the horn sizing and feed exponent checks of the feed rules.
TEST_F(Equations, HornSizingAndExponent) {
    const float fourteen = static_cast<float>(14 * pi / 180);
    struct Case {
        float taper;
        double horn_d, horn_l, exponent; // NAN: not checked
    };
    // horn_d = t1 / pi / sin(14 deg), with t1 = 4.26075, 0, 3.40617 and 3.40115.
    const Case cases[] = {
        {10, 5.6061, 19.543, 38.180},
        {0, 1, 0.52500, 0},
        {7, 3.40617 / pi / std::sin(14 * pi / 180), NAN, NAN},
        {7.0001f, 3.40115 / pi / std::sin(14 * pi / 180), NAN, NAN},
    };
    for (const Case& k : cases) {
        ds.taper = k.taper, ds.thetae = fourteen;
        horn_sizing(ds);
        EXPECT_NEAR(ds.horn_d, k.horn_d, 1e-3) << k.taper;
        if (!std::isnan(k.horn_l)) {
            EXPECT_NEAR(ds.horn_l, k.horn_l, 1e-3) << k.taper;
        }
        if (!std::isnan(k.exponent)) {
            EXPECT_NEAR(feed_exponent(ds, fourteen), k.exponent, 1e-3) << k.taper;
        }
    }
}

// Edge angles of 90 degrees and more have cos <= 0, and one too small for log10(cos) to
// differ from 0 gives a zero denominator: the exponent is left as it was, unreported.
TEST_F(Equations, FeedExponentWithoutValueIsLeftAlone) {
    reset_matherr_report_count();
    ds.taper = 10, ds.exponent = 7.5f;
    for (double degrees : {90.0, 120.0, 180.0, 1e-7}) {
        EXPECT_EQ(feed_exponent(ds, static_cast<float>(degrees * pi / 180)), 7.5f) << degrees;
    }
    EXPECT_EQ(matherr_report_count(), 0);
}

TEST_F(Equations, HornForAnEdgeAngleOfZeroSine) {
    ds.taper = 10, ds.thetae = 0;
    horn_sizing(ds);
    EXPECT_EQ(ds.horn_d, 1.0f);
    EXPECT_NEAR(ds.horn_l, 0.52500, 1e-4);
}

// Each zero denominator of the equations gives the stand-in value that the checks
// refuse, and is counted.
TEST_F(Equations, DegenerateDesignsGiveRefusedValues) {
    struct Case {
        const char* what;
        void (*setup)();
        float (*equation)(const DesignState&, DegenerateEvents*);
        float expected;
    };
    const float neg_pi = static_cast<float>(-pi), pos_pi = static_cast<float>(pi);
    const Case cases[] = {
        {"Do_cal, 1 + sigma*vs/d = 0", [] { ds.sigma = -1, ds.d = 100, ds.vs = 100; }, Do_cal,
         undefined_length},
        {"Do_cal, d = 0", [] { ds.sigma = 1, ds.d = 0, ds.vs = 15; }, Do_cal, undefined_length},
        {"thetau_cal, f = 0", [] { ds.Do = 60, ds.d = 100; }, thetau_cal, neg_pi},
        {"thetao_cal, f = 0", [] { ds.Do = 60; }, thetao_cal, neg_pi},
        {"thetal_cal, f = 0", [] { ds.Do = 60, ds.d = 100; }, thetal_cal, neg_pi},
        {"e_cal, beta = thetao", [] { ds.sigma = 1, ds.beta = 0.3f, ds.thetao = 0.3f; }, e_cal, -1},
        {"e_cal, 1 + sigma*s = 0", [] { ds.sigma = -1, ds.beta = 0.3f, ds.thetao = 0; }, e_cal, -1},
        {"alpha_cal, e = 1", [] { ds.e = 1, ds.beta = 0; }, alpha_cal, 0},
        {"thetae_cal, e = 1", [] { ds.e = 1, ds.sigma = 1; }, thetae_cal, pos_pi},
        {"thetae_cal, e = -1", [] { ds.e = -1, ds.sigma = 1; }, thetae_cal, pos_pi},
        {"c_cal, e = -1",
         [] { ds.e = -1, ds.vs = 15, ds.beta = 1, ds.angle_b = -0.2f, ds.angle_e = -1.5f; }, c_cal,
         -1},
        {"c_cal, A = B", [] { ds.e = 0.5f, ds.vs = 15, ds.angle_b = -1, ds.angle_e = -1; }, c_cal,
         -1},
        {"c_cal, D(angle_b) = 0",
         [] { ds.e = -1, ds.beta = -0.2f, ds.angle_b = -0.2f, ds.angle_e = -1.5f; }, c_cal, -1},
        {"vs_cal, e = 0", [] { ds.e = 0, ds.c = 10, ds.angle_b = -0.2f, ds.angle_e = -1.5f; },
         vs_cal, undefined_length},
        {"dc_cal, e = 0", [] { ds.e = 0, ds.c = 10, ds.sigma = 1; }, dc_cal, undefined_length},
        {"L_cal, e = 0", [] { ds.e = 0, ds.c = 10, ds.focus_len = 50, ds.sigma = 1; }, L_cal,
         undefined_length},
        {"L_cal, D(angle_b) = 0 on the ray it keeps",
         [] {
             ds.e = -1, ds.beta = -0.2f, ds.angle_b = -0.2f, ds.angle_e = -1.5f, ds.c = 10,
             ds.focus_len = 50, ds.sigma = 1;
         },
         L_cal, undefined_length},
    };
    for (const Case& k : cases) {
        reset_design_state();
        degenerate = {};
        k.setup();
        EXPECT_EQ(k.equation(ds, &degenerate), k.expected) << k.what;
        EXPECT_GT(degenerate.count, 0) << k.what;
    }
}

// A zero denominator on the ray that the length does not use is no degenerate design.
TEST_F(Equations, LengthDropsTheRayItDoesNotUse) {
    ds.e = -1, ds.beta = -0.2f, ds.angle_b = -0.2f, ds.angle_e = -1.5f, ds.c = 10;
    ds.focus_len = 50, ds.sigma = -1;
    const float L = L_cal(ds, &degenerate);
    EXPECT_LT(std::fabs(L), 1e4);
    EXPECT_EQ(degenerate.count, 0);
}

} // namespace
