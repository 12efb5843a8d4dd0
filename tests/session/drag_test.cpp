// The drag's rules, in process: the session's passes on the start-up design, fed by a
// fake of the mouse services (one status and one left release per pass) and a scripted
// keyboard. Each case is a short gesture in pixels relative to the grabbed handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "design/update.h"
#include "device/graphics.h"
#include "geometry/equations.h"
#include "output/fault_reporting.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "session/drag.h"
#include "session/session.h"
#include "state/design_state.h"
#include "support/program_state.h"
#include "support/scripted_keys.h"

namespace {

constexpr int key_return = 13, key_space = 32, ctrl_a = 1, ctrl_f = 6;

// One pass of the loop as the mouse services answer it, relative to the handle at the
// grab; `keys` are typed as the pass begins (a refusal's message takes the first).
struct Pass {
    int buttons = 0;
    int x = 0, y = 0;
    int released = 0; // left releases since the last pass, the last one at (x, y)
    std::vector<int> keys = {};
};

Pass hold(int x, int y) {
    return {1, x, y};
}
Pass up(int x, int y) {
    return {0, x, y, 1};
}

bool same_design(const DragDesign& a, const DragDesign& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class DragRules : public ::testing::Test {
  protected:
    void SetUp() override {
        support::reset_program_state();
        keys = &support::install_scripted_keys();
    }
    void TearDown() override {
        EXPECT_EQ(keys->overruns(), 0) << "a key was read that no case typed";
        support::reset_program_state();
    }

    // The start-up dialog accepted, Cassegrain chosen on its sixth row when asked.
    void start(bool cassegrain) {
        for (int k = 0; k < 9; ++k) {
            if (cassegrain && k == 5) keys->type({key_space});
            keys->type({key_return});
        }
        screen_setup1();
    }

    // Runs the passes with the handle's pixel at the start as the origin of the gesture.
    // The fake services keep the cursor in the range the program set, as the driver does.
    void run(DragHandle handle, const std::vector<Pass>& gesture) {
        hx_ = handle == DragHandle::paraboloid ? ds.Xp : ds.Xc;
        hy_ = handle == DragHandle::paraboloid ? ds.Yp : ds.Yc;
        passes_.assign(gesture.begin(), gesture.end());
        MouseServices fake;
        fake.status = [this] {
            current_ = passes_.front();
            passes_.pop_front();
            for (int k : current_.keys)
                keys->type({k});
            return MouseStatus{current_.buttons, cursor_x(), cursor_y()};
        };
        fake.release_data = [this](int) {
            return MouseRelease{current_.released, cursor_x(), cursor_y()};
        };
        session = std::make_unique<Session>(screen, fake);
        states.clear();
        while (!passes_.empty()) {
            ASSERT_TRUE(session->pass());
            states.push_back(session->drag().state());
        }
    }
    int cursor_x() const {
        const platform::MouseDriver& m = platform::mouse_driver();
        return std::clamp(hx_ + current_.x, m.x_min(), m.x_max());
    }
    int cursor_y() const {
        const platform::MouseDriver& m = platform::mouse_driver();
        return std::clamp(hy_ + current_.y, m.y_min(), m.y_max());
    }
    // A fresh start for each case of a table after the first.
    void next_case(bool first) {
        if (first) return;
        TearDown();
        SetUp();
    }

    support::ScriptedKeys* keys = nullptr;
    std::unique_ptr<Session> session;
    std::vector<DragState> states; // after each pass
    std::deque<Pass> passes_;
    Pass current_;
    int hx_ = 0, hy_ = 0;
};

// Handles are where the antenna drawing puts them for the design that stands.
void expect_handles_drawn(const char* name) {
    const int16_t Xp = ds.Xp, Yp = ds.Yp, Xc = ds.Xc, Yc = ds.Yc;
    screen.autoresolute1();
    EXPECT_EQ(ds.Xp, Xp) << name;
    EXPECT_EQ(ds.Yp, Yp) << name;
    EXPECT_EQ(ds.Xc, Xc) << name;
    EXPECT_EQ(ds.Yc, Yc) << name;
}

struct GrabCase {
    const char* name;
    bool cassegrain;
    DragHandle handle;
    int buttons, dx, dy; // the press, relative to the handle
    bool grabs;
};

// The left button alone within the pick tolerance (4 pixels: |offset| < 4) grabs.
const GrabCase grab_cases[] = {
    {"paraboloid on its pixel", false, DragHandle::paraboloid, 1, 0, 0, true},
    {"paraboloid 3 pixels off", false, DragHandle::paraboloid, 1, -3, 3, true},
    {"paraboloid 4 pixels off", false, DragHandle::paraboloid, 1, 4, 0, false},
    {"feed 3 pixels off", false, DragHandle::feed, 1, 3, -3, true},
    {"feed 4 pixels below", false, DragHandle::feed, 1, 0, 4, false},
    {"Cassegrain feed", true, DragHandle::feed, 1, 1, 1, true},
    {"left with right held", false, DragHandle::paraboloid, 3, 0, 0, false},
    {"left with middle held", false, DragHandle::feed, 5, 0, 0, false},
    {"right alone", false, DragHandle::paraboloid, 2, 0, 0, false},
};

TEST_F(DragRules, GrabTakesTheHandleNearTheLeftButtonAlone) {
    for (const GrabCase& c : grab_cases) {
        next_case(&c == &grab_cases[0]);
        start(c.cassegrain);
        const DragDesign before = current_drag_design();
        run(c.handle, {{c.buttons, c.dx, c.dy}});
        EXPECT_EQ(states.back() == DragState::dragging, c.grabs) << c.name;
        if (c.grabs) {
            EXPECT_EQ(session->drag().handle(), c.handle) << c.name;
        }
        EXPECT_TRUE(same_design(before, current_drag_design())) << c.name;
    }
}

// Where both handles are near the cursor, the paraboloid's is taken.
TEST_F(DragRules, GrabPrefersTheParaboloidWhereBothAreNear) {
    start(false);
    ds.Xc = static_cast<int16_t>(ds.Xp + 2);
    ds.Yc = static_cast<int16_t>(ds.Yp + 2);
    run(DragHandle::paraboloid, {hold(1, 1)});
    ASSERT_TRUE(session->drag().dragging());
    EXPECT_EQ(session->drag().handle(), DragHandle::paraboloid);
}

// The range that the grab sets keeps the paraboloid's point up and left of F1, and the
// feed below F1's row and left of it, each by the handle's pixel.
TEST_F(DragRules, ConfinementKeepsEachHandleOnItsSideOfF1) {
    for (DragHandle h : {DragHandle::paraboloid, DragHandle::feed}) {
        next_case(h == DragHandle::paraboloid);
        start(h == DragHandle::feed);
        const int dx = 2, dy = -1; // cursor offset from the handle at the grab
        run(h, {hold(dx, dy)});
        ASSERT_TRUE(session->drag().dragging());
        const platform::MouseDriver& m = platform::mouse_driver();
        const int x0 = session->drag().origin_x(), y0 = session->drag().origin_y();
        // The handle's pixel at the range's corners (handle = cursor - offset).
        const int hx_max = m.x_max() - dx, hy_min = m.y_min() - dy, hy_max = m.y_max() - dy;
        EXPECT_EQ(m.x_min(), screen.Xmin + clip_toler + 2);
        if (h == DragHandle::paraboloid) {
            EXPECT_EQ(hx_max, x0 - 2);
            EXPECT_EQ(hy_max, y0 - 2);
            EXPECT_EQ(m.y_min(), screen.Ymin + clip_toler + 2);
        } else {
            EXPECT_EQ(hx_max, x0 - clip_toler - 2);
            EXPECT_EQ(hy_min, y0 + clip_toler + 2);
            EXPECT_EQ(m.y_max(), screen.Ymax - 2);
        }
    }
}

struct GestureCase {
    const char* name;
    bool cassegrain;
    DragHandle handle;
    std::vector<Pass> passes;
    DragOutcome outcome;
    int bells;
    bool moved; // a movement took the handle: MOVED 1, SAVEDATA 0
};

// Gestures from the grab to the end of the drag; the message of a refusal takes a key.
const std::vector<GestureCase>& gesture_cases() {
    static const std::vector<GestureCase> cases = {
        {"paraboloid up and left, released where it moved",
         false,
         DragHandle::paraboloid,
         {hold(0, 0), hold(-4, -5), hold(-16, -17), up(-16, -17)},
         DragOutcome::committed,
         0,
         true},
        {"paraboloid moved and released in one pass (judged first)",
         false,
         DragHandle::paraboloid,
         {hold(0, 0), up(-16, -17)},
         DragOutcome::committed,
         0,
         true},
        {"paraboloid next to F1: refused on the movement",
         false,
         DragHandle::paraboloid,
         {hold(0, 0), hold(34, 8), {1, 119, 22, 0, {key_space}}},
         DragOutcome::refused,
         1,
         true},
        {"paraboloid next to F1, released in the same pass: judged and refused",
         false,
         DragHandle::paraboloid,
         {hold(0, 0), {0, 119, 22, 1, {key_space}}},
         DragOutcome::refused,
         1,
         true},
        {"paraboloid moved away and back: released on its grab pixel",
         false,
         DragHandle::paraboloid,
         {hold(0, 0), hold(-5, -5), hold(0, 0), up(0, 0)},
         DragOutcome::unchanged,
         0,
         true},
        {"feed down and left",
         false,
         DragHandle::feed,
         {hold(2, -2), hold(-3, 2), hold(-19, 12), up(-19, 12)},
         DragOutcome::committed,
         0,
         true},
        {"Cassegrain feed far down and left: refused",
         true,
         DragHandle::feed,
         {hold(0, 0), {1, -40, 22, 0, {key_space}}},
         DragOutcome::refused,
         1,
         true},
        {"click on the Cassegrain feed",
         true,
         DragHandle::feed,
         {hold(0, 0), up(0, 0)},
         DragOutcome::unchanged,
         0,
         false},
    };
    return cases;
}

// A refusal and a handle released where it was grabbed return exactly to the design of
// the grab; a commit changes it. A movement sets MOVED and clears SAVEDATA; a click
// leaves both as they were. Every drag ends in one redraw: idle again, the handles
// where the drawing puts them.
TEST_F(DragRules, GesturesEndCommittedRefusedOrUnchanged) {
    for (const GestureCase& c : gesture_cases()) {
        next_case(&c == &gesture_cases().front());
        start(c.cassegrain);
        ds.SAVEDATA = 1; // as after a gain cut
        const DragDesign before = current_drag_design();
        run(c.handle, c.passes);
        EXPECT_EQ(session->drag().outcome(), c.outcome) << c.name;
        EXPECT_EQ(states.back(), DragState::idle) << c.name;
        EXPECT_EQ(keys->bells(), c.bells) << c.name;
        EXPECT_EQ(keys->unread(), 0u) << c.name;
        const bool kept = c.outcome != DragOutcome::committed;
        EXPECT_EQ(same_design(before, current_drag_design()), kept) << c.name;
        EXPECT_EQ(ds.MOVED, c.moved ? 1 : 0) << c.name;
        EXPECT_EQ(ds.SAVEDATA, c.moved ? 0 : 1) << c.name;
        expect_handles_drawn(c.name);
    }
}

// The commit refits for the release pixel measured from the window's exact origin of
// F1, and L and the feed exponent follow the committed design.
TEST_F(DragRules, CommitRefitsAtTheReleasePixel) {
    start(false);
    const DragDesign before = current_drag_design();
    const int hx = ds.Xp - screen.Xmin - 16, hy = ds.Yp - screen.Ymin - 17;
    // The mapping of the drag: the redraw at its end rescales the window.
    const double X0 = screen.X0, Y0 = screen.Y0, xs = screen.X_scale, ys = screen.Y_scale;
    run(DragHandle::paraboloid, {hold(0, 0), hold(-16, -17), up(-16, -17)});
    ASSERT_EQ(session->drag().outcome(), DragOutcome::committed);
    const DesignState committed = ds;
    restore_drag_design(before);
    Update1(static_cast<float>((hx - X0) / xs), static_cast<float>((Y0 - hy) / ys));
    EXPECT_NEAR(committed.angle_b, ds.angle_b, 1e-7);
    EXPECT_NEAR(committed.focus_len, ds.focus_len, 1e-5);
    EXPECT_NEAR(committed.Do, ds.Do, 1e-5);
    EXPECT_NEAR(committed.L, L_cal(committed), 1e-5);
    EXPECT_NEAR(committed.exponent, feed_exponent(committed, committed.thetae), 1e-6);
}

struct KeyCase {
    const char* name;
    int key;
};

// A key during a drag commits it where the handle stands, as a release there would:
// Ctrl-A and the dialog redraw the window themselves, the pattern displays are preceded
// by the redraw here. The drag is over; a later release changes nothing.
TEST_F(DragRules, AKeyCommitsTheDragBeforeItsCommand) {
    const KeyCase cases[] = {{"Ctrl-A", ctrl_a}, {"Ctrl-F", ctrl_f}};
    for (const KeyCase& c : cases) {
        next_case(&c == &cases[0]);
        start(false);
        run(DragHandle::paraboloid, {hold(0, 0), hold(-6, -7), {1, -6, -7, 0, {c.key}}});
        EXPECT_EQ(session->drag().outcome(), DragOutcome::committed) << c.name;
        EXPECT_EQ(session->drag().state(), DragState::idle) << c.name;
        EXPECT_EQ(ds.MOVED, 1) << c.name;
        expect_handles_drawn(c.name);
        const DragDesign after_key = current_drag_design();
        run(DragHandle::paraboloid, {hold(-10, -10), up(-10, -10)});
        EXPECT_TRUE(same_design(after_key, current_drag_design())) << c.name;
    }
}

// The same drag released where the key was pressed gives the same design as the key.
TEST_F(DragRules, AKeyCommitsWhatAReleaseThereWould) {
    start(false);
    run(DragHandle::paraboloid, {hold(0, 0), hold(-6, -7), up(-6, -7)});
    const DragDesign released = current_drag_design();
    TearDown();
    SetUp();
    start(false);
    run(DragHandle::paraboloid, {hold(0, 0), hold(-6, -7), {1, -6, -7, 0, {ctrl_f}}});
    EXPECT_TRUE(same_design(released, current_drag_design()));
}

// The live mode's design during a drag: the one a release where the handle stands would
// commit, worked out on a copy; the release then commits exactly it. For both handles,
// and for a handle brought back to its grab pixel (the grab's design).
TEST_F(DragRules, CommittedDesignIsWhatTheReleaseThereCommits) {
    struct Case {
        const char* name;
        DragHandle handle;
        std::vector<Pass> gesture;
    };
    const Case cases[] = {
        {"paraboloid", DragHandle::paraboloid, {hold(0, 0), hold(-6, -7), hold(-12, -10)}},
        {"feed", DragHandle::feed, {hold(0, 0), hold(-5, 4), hold(-10, 8)}},
        {"back at the grab", DragHandle::paraboloid, {hold(0, 0), hold(-6, -7), hold(0, 0)}},
    };
    for (const Case& c : cases) {
        next_case(&c == &cases[0]);
        start(false);
        DragDesign at_grab = current_drag_design();
        run(c.handle, c.gesture);
        ASSERT_TRUE(session->drag().dragging()) << c.name;
        const DragDesign moved = current_drag_design();
        DesignState would = {};
        ASSERT_TRUE(session->drag().committed_design(would)) << c.name;
        EXPECT_TRUE(same_design(moved, current_drag_design())) << c.name << ": ds changed";
        const Pass last = c.gesture.back();
        passes_.push_back(up(last.x, last.y));
        ASSERT_TRUE(session->pass());
        // The redraw after the release places the handles again: their pixels aside.
        const DesignState released = ds;
        ds = would;
        DragDesign expected = current_drag_design();
        ds = released;
        DragDesign got = current_drag_design();
        for (DragDesign* d : {&at_grab, &expected, &got})
            d->Xp = d->Yp = d->Xc = d->Yc = 0;
        EXPECT_TRUE(same_design(expected, got)) << c.name;
        if (last.x == 0) {
            EXPECT_TRUE(same_design(at_grab, expected)) << c.name;
        }
    }
}

// Ctrl-W after a drag saves nothing (the picture no longer shows a design the dialog
// accepted): the bell, and the desktop asked for attention for where the bell goes
// unheard, as the headless backend counts it; the save number is used up. Before the
// drag the same key saves and asks for nothing. The whole loop, on a replay script.
TEST(DragSave, ASaveAfterADragSavesNothingAndAsksForAttention) {
    support::reset_program_state();
    const std::filesystem::path dir =
        ::testing::TempDir() + "/vortan_drag_save_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::string script;
    for (int k = 0; k < 9; ++k)
        script += "key enter\n";
    script += "key ^W\nwait 2\n"
              "mouse 86 257\ndown\nmouse 88 255\nmouse 90 253\nup\nwait 3\n"
              "key ^W\nwait 2\nkey esc\n";
    std::string error;
    auto replay =
        platform::backends::headless::make_replay_backend_from_text(script, "drag_save", error);
    ASSERT_NE(replay, nullptr) << error;
    platform::set_backend(std::move(replay));
    screen_setup1();
    run1();
    const int attention = platform::backends::headless::attention_requests(platform::backend());
    EXPECT_EQ(ds.MOVED, 1);
    EXPECT_EQ(ds.File_Count, 2);
    EXPECT_EQ(attention, 1);
    EXPECT_TRUE(std::filesystem::exists("ANTENA0.BMP"));
    EXPECT_FALSE(std::filesystem::exists("ANTENA1.BMP"));
    support::reset_program_state();
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

} // namespace
