// What the program asks of the desktop pointer, as the replay backend records it: a
// placed cursor moves the pointer, and a held button keeps it in the range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

using platform::PointerConfinement;
using platform::backends::headless::PointerRecord;
using Warp = PointerRecord::Warp;

class DesktopPointer : public ::testing::Test {
  protected:
    void start(const std::string& script) {
        std::string error;
        auto b = platform::backends::headless::make_replay_backend_from_text(script, "t", error);
        ASSERT_NE(b, nullptr) << error;
        platform::set_backend(std::move(b));
        ASSERT_TRUE(platform::open_graphics(error));
        call(0);
        record = platform::backends::headless::pointer_record(platform::backend());
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override { platform::set_backend(nullptr); }

    static platform::MouseRegs call(uint16_t ax, int cx = 0, int dx = 0) {
        platform::MouseRegs in, out;
        in.ax = ax;
        in.cx = static_cast<uint16_t>(cx);
        in.dx = static_cast<uint16_t>(dx);
        platform::mouse_interrupt(in, out);
        return out;
    }
    // The wrapper's order: vertical limits, then horizontal.
    static void set_range(int xs, int ys, int xm, int ym) {
        call(8, ys, ym);
        call(7, xs, xm);
    }
    static void status() { call(3); }

    const PointerRecord* record = nullptr;
};

TEST_F(DesktopPointer, PlacingTheCursorMovesThePointerToItsClampedPlace) {
    start("key esc\n");
    set_range(0, 10, 319, 349);
    call(4, 159, 179);
    call(4, 400, 5); // outside the range: the cursor, and the pointer, stop at its edge
    EXPECT_EQ(record->warps, (std::vector<Warp>{{159, 179}, {319, 10}}));
    status();
    EXPECT_TRUE(record->confinements.empty()); // no button held: the pointer stays free
}

// A drag as the main loop makes it: the press inside the window's range, the drag's own
// narrower range that clamps the cursor at once, the release, the window's range again.
TEST_F(DesktopPointer, AHeldButtonKeepsThePointerInTheRangeUntilReleased) {
    start("mouse 86 257\ndown\nmouse 300 300\nup\nkey esc\n");
    set_range(0, 10, 319, 349);
    status(); // the move
    status(); // the press
    const PointerConfinement window{true, 0, 10, 319, 349};
    ASSERT_EQ(record->confinements, (std::vector<PointerConfinement>{window}));
    EXPECT_TRUE(record->warps.empty()); // the pointer is where the cursor is

    set_range(6, 16, 120, 250); // clamps the cursor to (86, 250)
    EXPECT_EQ(record->confinements.size(), 1u) << "a range reaches the pointer at a request";
    status();
    const PointerConfinement drag{true, 6, 16, 120, 250};
    ASSERT_EQ(record->confinements, (std::vector<PointerConfinement>{window, drag}));
    EXPECT_EQ(record->warps, (std::vector<Warp>{{86, 250}}));

    status(); // pushed past the range: the cursor stays in it
    EXPECT_EQ(call(3).cx, 120);
    call(6); // the release
    set_range(0, 10, 319, 349);
    status();
    ASSERT_EQ(record->confinements.size(), 3u);
    EXPECT_FALSE(record->confinements.back().on);
    EXPECT_EQ(record->warps.size(), 1u);
}

// Only the range that holds the cursor confines the pointer: a press with the pointer
// outside it (the cursor stuck at its edge), or a range of the whole screen, leave the
// pointer free; a reset and the closing of the screen free it.
TEST_F(DesktopPointer, ThePointerIsFreeOutsideTheRangeAfterAResetAndAtTheClose) {
    start("mouse 500 100\ndown\nup\nmouse 50 50\ndown\nkey esc\n");
    set_range(0, 10, 319, 349);
    status();
    status(); // pressed at (500, 100): the cursor is on (319, 100)
    call(6);
    EXPECT_TRUE(record->confinements.empty());

    call(0); // reset: the range is the whole screen
    status();
    status(); // pressed at (50, 50)
    EXPECT_TRUE(record->confinements.empty());

    set_range(0, 10, 319, 349);
    status();
    ASSERT_EQ(record->confinements.size(), 1u);
    call(0);
    status();
    ASSERT_EQ(record->confinements.size(), 2u);
    EXPECT_FALSE(record->confinements.back().on);

    set_range(0, 10, 319, 349);
    status();
    ASSERT_EQ(record->confinements.size(), 3u);
    EXPECT_TRUE(record->confinements.back().on);
    platform::close_graphics();
    ASSERT_EQ(record->confinements.size(), 4u);
    EXPECT_FALSE(record->confinements.back().on);
}

} // namespace
