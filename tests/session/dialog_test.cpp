// The parameter dialog opened from the key commands, on a session started as the program
// starts it, with a scripted keyboard.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "device/graphics.h"
#include "geometry/equations.h"
#include "output/fault_reporting.h"
#include "session/session.h"
#include "state/design_state.h"
#include "support/program_state.h"
#include "support/scripted_keys.h"
#include "ui/widgets.h"

namespace {

constexpr int key_return = 13;
constexpr int key_backspace = 8;
constexpr double degree = 0.0174532925199433; // the edge angle's pi/180

class Dialog : public ::testing::Test {
  protected:
    void SetUp() override {
        support::reset_program_state();
        keys = &support::install_scripted_keys();
        accept_rows(9);
        screen_setup1();
    }
    void TearDown() override {
        EXPECT_EQ(keys->overruns(), 0) << "the dialog asked for more keys than were scripted";
        // The program keeps its configuration list for the whole run; each test's
        // start-up builds it anew.
        support::reset_program_state();
    }

    void accept_rows(int n) {
        for (int k = 0; k < n; ++k)
            keys->type({key_return});
    }
    // Clears a pre-filled text of n characters and types the new one.
    void retype(int n, const std::string& text) {
        for (int k = 0; k < n; ++k)
            keys->type({key_backspace});
        keys->type(text);
        keys->type({key_return});
    }

    // The feed exponent the dialog sets for an edge angle typed as `degrees`.
    static float exponent_for(float degrees) {
        return feed_exponent(ds, static_cast<float>(degrees * degree));
    }

    support::ScriptedKeys* keys = nullptr;
};

// The edge-angle row shows the design's angle converted in double precision. 0.221569553
// rad is 12.6950003 degrees, shown as 12.70; a single-precision product on the way gives
// 12.69, and confirming the row then re-solves the design for another angle.
TEST_F(Dialog, EdgeAngleRowShowsTheAngleConvertedInDouble) {
    ds.thetae = 0.221569553f;
    accept_rows(9);
    key_command(' ');
    EXPECT_NEAR(ds.thetaedesd, 0.221569553f, 1e-9);
    // The two readings differ by 0.07 in the exponent.
    EXPECT_NEAR(ds.exponent, exponent_for(12.70f), 1e-4);
    EXPECT_NEAR(ds.thetae, 12.70 * degree, 1e-5);
}

// After a refusal the rows start again: the diameter row shows what was typed, while the
// edge-angle row shows the angle of the design on screen again, not the one just typed.
TEST_F(Dialog, RefusalRestartsTheEdgeRowFromTheDesignOnScreen) {
    const int bells_before = keys->bells();
    retype(6, "3");    // 100.00 -> 3: refused, 10 d < L
    accept_rows(3);    // Vs, dc, L
    retype(5, "20");   // the edge angle
    accept_rows(4);    // selector, taper, ThetaP, PhiCut
    keys->type({' '}); // the key that ends the message
    retype(4, "100");  // the row shows 3.00
    accept_rows(8);
    key_command('x');
    EXPECT_EQ(keys->bells() - bells_before, 1);
    EXPECT_NEAR(ds.d, 100, 1e-4);
    // The solved start-up design: 14 degrees, not the 20 typed before the refusal.
    EXPECT_NEAR(ds.thetae, 14 * degree, 1e-5);
    EXPECT_NEAR(ds.exponent, exponent_for(14.00f), 1e-4);
    EXPECT_EQ(keys->unread(), 0u);
}

} // namespace
