#include <cmath>

#include "batch/batch_commands.h"
#include "design/solver.h"
#include "design_fixture.h"
#include "numeric/checked_math.h"

namespace {

class Solver : public DesignCore {};

struct Expected {
    const char* name;
    double value;
    double tolerance;
};

// Reference values: the solver's check values for the start-up inputs (first pass,
// final geometry, corrected parameters), each to its last given digit.
TEST_F(Solver, StartupDesignsReachTheirTargets) {
    struct Config {
        int sigma;
        Expected first[3];
        Expected final[11];
    };
    const Config configs[] = {
        {1,
         {{"dc", 14.416, 1e-3}, {"L", 68.991, 1e-3}, {"thetae deg", 13.990, 1e-3}},
         {{"focus_len", 57.143, 1e-3},
          {"Do", 61.813, 1e-3},
          {"beta", 0.089987, 1e-6},
          {"e", 0.57008, 1e-5},
          {"alpha", -0.32594, 1e-5},
          {"c", 13.956, 1e-3},
          {"dc", 14.000, 1e-3},
          {"L", 67.000, 1e-3},
          {"thetae deg", 14.000, 1e-3},
          {"dcdes", 13.585, 1e-3},
          {"Ldes", 65.013, 1e-3}}},
        {-1,
         {{"dc", 16.652, 1e-3}, {"L", 67.211, 1e-3}, {"thetae deg", 13.995, 1e-3}},
         {{"focus_len", 72.015, 1e-3},
          {"Do", 81.361, 1e-3},
          {"beta", 0.15328, 1e-5},
          {"e", 2.0227, 1e-4},
          {"alpha", 0.44635, 1e-5},
          {"c", 9.9928, 1e-4},
          {"dc", 14.000, 1e-3},
          {"L", 67.000, 1e-3},
          {"thetae deg", 14.000, 1e-3},
          {"dcdes", 11.657, 1e-3},
          {"Ldes", 66.784, 1e-3}}},
    };
    const float wanted = static_cast<float>(14 * degrees);
    for (const Config& k : configs) {
        typed_startup(k.sigma);
        ASSERT_EQ(solve_one_pass(ds, wanted, &degenerate), -1);
        const double first[3] = {ds.dc, ds.L, ds.thetae / degrees};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(first[i], k.first[i].value, k.first[i].tolerance)
                << k.sigma << " first pass " << k.first[i].name;

        typed_startup(k.sigma);
        ASSERT_EQ(optimize_design(ds, wanted, &degenerate), -1);
        const double final[11] = {
            ds.focus_len,        ds.Do,    ds.beta, ds.e, ds.alpha, ds.c, ds.dc, ds.L,
            ds.thetae / degrees, ds.dcdes, ds.Ldes};
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(final[i], k.final[i].value, k.final[i].tolerance)
                << k.sigma << " " << k.final[i].name;
    }
}

// D = 100, Vs = 15, dc = 5, L = 20, ThetaE = 5 deg: the corrections make the misses
// grow, so the result is the uncorrected single pass with the wanted values.
TEST_F(Solver, FallbackEndsWithTheUncorrectedPass) {
    const float wanted = static_cast<float>(5 * 0.0174532925199433);
    auto typed = [] {
        ds.sigma = 1;
        ds.dc = ds.dcdes = 5;
        ds.L = ds.Ldes = 20;
    };
    typed();
    ASSERT_EQ(solve_one_pass(ds, wanted, &degenerate), -1);
    const float dc1 = ds.dc, L1 = ds.L, thetae1 = ds.thetae;

    typed();
    ASSERT_EQ(optimize_design(ds, wanted, &degenerate), -1);
    EXPECT_EQ(ds.dc, dc1);
    EXPECT_EQ(ds.L, L1);
    EXPECT_EQ(ds.thetae, thetae1);
    EXPECT_EQ(ds.dcdes, 5.0f);
    EXPECT_EQ(ds.Ldes, 20.0f);
}

// Cassegrain with L = 40 and ThetaE = 20 deg: c is negative in the first pass, before
// any correction.
TEST_F(Solver, NegativeCInTheFirstPass) {
    typed_startup(-1);
    ds.L = ds.Ldes = 40;
    EXPECT_EQ(optimize_design(ds, static_cast<float>(20 * degrees), &degenerate), 4);
    EXPECT_LT(ds.c, 0);
    EXPECT_EQ(ds.dcdes, 14.0f);
    EXPECT_EQ(ds.Ldes, 40.0f);
    EXPECT_EQ(degenerate.count, 0); // a genuine negative c, no stand-in
}

// Gregorian with ThetaE = 50 deg: the second pass drives beta - thetao past pi, e_cal
// gives -1 and c_cal meets |e*e - 1| = 0. The solve ends with 4 instead of a fault.
TEST_F(Solver, SecondPassBeyondPiEndsTheSolve) {
    const float wanted = static_cast<float>(50 * degrees);
    typed_startup(1);
    ASSERT_EQ(solve_one_pass(ds, wanted, &degenerate), -1);

    typed_startup(1);
    EXPECT_EQ(optimize_design(ds, wanted, &degenerate), 4);
    EXPECT_EQ(ds.e, -1.0f);
    EXPECT_GT(degenerate.count, 0);
    EXPECT_NE(ds.dcdes, 14.0f); // corrected once, by the first pass
}

// The design path of the dialog: typed designs that meet a zero denominator or a
// logarithm without value are refused with a design message, without any fault and
// without a math-error report.
TEST_F(Solver, TypedDesignsRefusedWithoutFault) {
    struct Case {
        const char* what;
        int sigma;
        float vs;
        float edge_deg;
        int code;
    };
    const Case cases[] = {
        {"the start-up design", 1, 15, 14, -1},
        {"edge angle of 90 deg: cos = 0 in the exponent", 1, 15, 90, 0},
        {"edge angle of 120 deg: cos < 0 in the exponent", 1, 15, 120, 0},
        {"edge angle of 180 deg", -1, 15, 180, 0},
        {"ThetaE = 50 deg: e = -1 in the second pass", 1, 15, 50, 4},
        {"Cassegrain with vs = d: 1 + sigma*vs/d = 0", -1, 100, 14, 4},
    };
    for (const Case& k : cases) {
        DesignArgs args = startup_design_args();
        args.sigma = static_cast<int16_t>(k.sigma);
        args.vs = k.vs;
        apply_design_args(args);
        reset_matherr_report_count();
        EXPECT_EQ(solve_typed_design(ds, k.edge_deg), k.code) << k.what;
        EXPECT_EQ(matherr_report_count(), 0) << k.what;
    }
}

} // namespace
