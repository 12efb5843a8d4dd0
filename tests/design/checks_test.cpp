#include "design/checks.h"
#include "design_fixture.h"

namespace {

class Checks : public DesignCore {
  protected:
    // Typed inputs that pre_check1 accepts: the start-up design.
    static void typed_design() {
        typed_startup(1);
        ds.thetae = static_cast<float>(14 * degrees);
    }
    // A solved Gregorian start-up geometry (the solver's final values).
    static void solved_design() {
        ds.d = 100, ds.sigma = 1;
        ds.beta = 0.0899866f, ds.angle_e = -1.54892f, ds.angle_b = -0.205991f;
        ds.alpha = -0.325942f, ds.thetae = 0.244346f, ds.c = 13.9558f;
        ds.dc = 14, ds.L = 67, ds.focus_len = 57.1432f;
    }
};

TEST_F(Checks, PreCheckOrder) {
    struct Case {
        const char* what;
        void (*change)();
        int code;
    };
    const Case cases[] = {
        {"the start-up inputs", [] {}, -1},
        {"d = 4", [] { ds.d = 4, ds.L = 30, ds.dc = ds.dcdes = 5; }, -1},
        {"d = 10000", [] { ds.d = 10000, ds.L = 600; }, -1},
        {"L = 1", [] { ds.d = 20, ds.L = 1; }, -1},
        {"vs = 1", [] { ds.vs = 1; }, -1},
        {"L = d/20", [] { ds.L = 5; }, -1},
        {"d = 10001", [] { ds.d = 10001, ds.L = 600; }, 1},
        {"vs below 1", [] { ds.vs = 0.5f; }, 1},
        {"L above 10000", [] { ds.d = 5000, ds.L = 10001; }, 1},
        {"d = 3: the later 10*d < L decides", [] { ds.d = 3; }, 3},
        {"thetae above 1.57", [] { ds.thetae = 1.571f; }, 0},
        {"thetae below 0.002", [] { ds.thetae = 0.0019f; }, 4},
        {"negative clearance", [] { ds.dc = -1; }, 0},
        {"negative clearance and d/20 > L: the length rule comes later",
         [] { ds.dc = -1, ds.L = 4; }, 1},
        {"clearance above ten diameters", [] { ds.dc = 1001; }, 3},
        {"pointing error above 1.571", [] { ds.elevat = -1.572f; }, 1},
    };
    for (const Case& k : cases) {
        reset_design_state();
        assign_startup_inputs();
        typed_design();
        k.change();
        EXPECT_EQ(pre_check1(ds), k.code) << k.what;
    }
}

TEST_F(Checks, CheckErrOrder) {
    struct Case {
        const char* what;
        void (*change)();
        int code;
    };
    const Case cases[] = {
        {"the solved start-up design", [] {}, -1},
        {"a feed ray beyond 170 degrees", [] { ds.alpha = 1.6f; }, 1},
        {"thetae above 1.57", [] { ds.thetae = 1.6f; }, 0},
        {"c above five diameters", [] { ds.c = 501; }, 3},
        {"beta above 1.57", [] { ds.beta = 1.58f, ds.angle_e = -1.0f, ds.alpha = -1.0f; }, 4},
        {"beta above 1.57 and a negative clearance: the clearance decides",
         [] { ds.beta = 1.58f, ds.angle_e = -1.0f, ds.alpha = -1.0f, ds.dc = -1; }, 0},
        {"negative clearance", [] { ds.dc = -0.01f; }, 0},
        {"length above ten diameters", [] { ds.L = 1001; }, 3},
        {"focal length above ten diameters", [] { ds.focus_len = 1001; }, 3},
        // The stand-ins of the equations at degenerate designs.
        {"angle_e = -pi", [] { ds.angle_e = static_cast<float>(-180 * degrees); }, 0},
        {"thetae = pi", [] { ds.thetae = static_cast<float>(180 * degrees); }, 0},
        {"undefined clearance", [] { ds.dc = undefined_length; }, 3},
        {"undefined length", [] { ds.L = undefined_length; }, 3},
    };
    for (const Case& k : cases) {
        reset_design_state();
        solved_design();
        k.change();
        EXPECT_EQ(check_err1(ds), k.code) << k.what;
    }
}

} // namespace
