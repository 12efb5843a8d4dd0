// The mouse wrappers: each call reaches the driver with its arguments in the right
// registers.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/scripted_keys.h"
#include "ui/mouse.h"

namespace {

TEST(MouseWrappers, ReachTheDriverWithTheirArguments) {
    support::install_scripted_keys();
    const platform::MouseDriver& m = platform::mouse_driver();
    EXPECT_EQ(mouse_initialize(), 0xFFFF);
    EXPECT_EQ(m.level(), -1);
    mouse_show_cursor();
    EXPECT_TRUE(m.cursor_visible());
    mouse_hide_cursor();
    EXPECT_EQ(m.level(), -1);

    // Four different limits, so that a swapped pair shows.
    mouse_setrange(350, 10, 639, 349);
    EXPECT_EQ(m.x_min(), 350);
    EXPECT_EQ(m.x_max(), 639);
    EXPECT_EQ(m.y_min(), 10);
    EXPECT_EQ(m.y_max(), 349);

    mouse_move_cursor(400, 200);
    EXPECT_EQ(m.x(), 400);
    EXPECT_EQ(m.y(), 200);
    mouse_move_cursor(100, 400); // held to the range
    EXPECT_EQ(m.x(), 350);
    EXPECT_EQ(m.y(), 349);
}

} // namespace
