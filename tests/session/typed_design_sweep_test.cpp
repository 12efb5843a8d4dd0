// Seeded random typed designs, as the dialog's rows can take them, through the whole
// screening and solving path, the antenna drawing, the feed display and the gain cut,
// with every arithmetic trap on: no design may fault, and none may need a math-error
// notice.
#include <gtest/gtest.h>

#include <cfenv>
#include <random>

#include "batch/batch_commands.h"
#include "device/graphics.h"
#include "display/pattern_window.h"
#include "display/plot_type.h"
#include "geometry/equations.h"
#include "numeric/checked_math.h"
#include "output/fault_reporting.h"
#include "state/design_state.h"
#include "support/program_state.h"
#include "support/typed_designs.h"

namespace {

int math_errors = 0;
int count_math_error(struct exception* e) {
    ++math_errors;
    apply_matherr_retval(e);
    return 1;
}

class TypedDesignSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        support::reset_program_state();
        settextstyle(ANT_FONT, HORIZ_DIR, 0);
        setusercharsize(1, 2, 1, 2);
        ds.cursize = static_cast<int16_t>(textwidth("_"));
        ds.ANT_FONT_HEIGHT = static_cast<int16_t>(textheight("H") + 2);
        ds.XMAX = 639;
        ds.YMAX = 479;
        screen.frame(Xmin_ANT, Ymin_ANT, Xmax_ANT, Ymax_ANT);
        screen.assign_info(200, 250, 30, 30, 1, 1);
        screen.grid_mode = NO_LINE;
        previous_ = set_matherr_handler(count_math_error);
        math_errors = 0;
        enable_arithmetic_traps();
    }
    void TearDown() override {
        mask_arithmetic_traps();
        set_matherr_handler(previous_);
        support::reset_program_state();
    }
    matherr_handler previous_ = nullptr;
};

TEST_F(TypedDesignSweep, NoDesignFaultsOrNeedsANotice) {
    std::mt19937 rng(20261222);
    int accepted = 0;
    for (int k = 0; k < 2000; ++k) {
        const DesignArgs a = support::typed_design(rng, k);
        apply_design_args(a);
        if (solve_typed_design(ds, a.edge_deg) >= 0) continue;
        ++accepted;
        screen.autoresolute1();
        Draw_FeedPattern();
        // The gain cut is the costly part: a quick one mostly, a full one now and then.
        ds.exponent = feed_exponent(ds, ds.thetae);
        Draw_GainPattern(accepted % 10 == 0 ? pattern::CutMode::full : pattern::CutMode::quick);
        ASSERT_EQ(math_errors, 0) << "design " << k << ": d " << a.d << " vs " << a.vs << " dc "
                                  << a.dc << " L " << a.L << " edge " << a.edge_deg;
    }
    EXPECT_GT(accepted, 200);
}

} // namespace
