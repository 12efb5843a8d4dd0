// Opening the screen, its text metrics, and a window's border and mouse range.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "ui/mouse.h"
#include "ui_fixture.h"

namespace {

using ScreenInit = UiTest;

TEST_F(ScreenInit, SetsTheScreenMetricsInTheStartUpTextStyle) {
    EXPECT_EQ(ds.XMAX, 639);
    EXPECT_EQ(ds.YMAX, 479);
    EXPECT_EQ(ds.cursize, textwidth("_"));
    EXPECT_GT(ds.cursize, 0);
    EXPECT_EQ(ds.ANT_FONT_HEIGHT, textheight("H") + 2);
    // Ten dialog lines from y = 366 must fit on the screen.
    EXPECT_LE(ds.ANT_FONT_HEIGHT, 11);
    EXPECT_GE(ds.ANT_FONT_HEIGHT, 5);
}

TEST_F(ScreenInit, BarErasesToBlack) {
    fill(10, 10, 20, 20, 14);
    bar(10, 10, 20, 20);
    EXPECT_EQ(count_colour(10, 10, 20, 20, 0), 11 * 11);
}

// The failure paths end the program; with no terminal on standard input they end at once,
// without the prompt for a key that cannot come.
void screen_init_without_console() {
    const int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(2, 1); // so that the death test sees standard output
    screen_init();
}

TEST(ScreenInitDeathTest, GraphicsErrorHaltsWithStatus1) {
    support::install_scripted_keys().fail_open("no display");
    EXPECT_EXIT(screen_init_without_console(), ::testing::ExitedWithCode(1),
                "^Graphics error: .+\n$");
}

TEST(ScreenInitDeathTest, MissingMouseHaltsWithStatus1) {
    support::install_scripted_keys().set_mouse_buttons(0);
    EXPECT_EXIT(screen_init_without_console(), ::testing::ExitedWithCode(1),
                "^Mouse not found!\n$");
}

class Window : public UiTest {
  protected:
    // Non-square and away from every screen edge, so that swapped axes show.
    void SetUp() override {
        UiTest::SetUp();
        fill(0, 0, 639, 479, 9);
        w.frame(100, 50, 300, 130);
        setcolor(14);
        w.init();
    }
    static void mouse_at(int x, int y, int& rx, int& ry) {
        mouse_move_cursor(x, y);
        platform::MouseRegs in, out;
        in.ax = 3;
        platform::mouse_interrupt(in, out);
        rx = out.cx;
        ry = out.dx;
    }
};

TEST_F(Window, FrameStoresTheRectangle) {
    EXPECT_EQ(w.Xmin, 100);
    EXPECT_EQ(w.Ymin, 50);
    EXPECT_EQ(w.Xmax, 300);
    EXPECT_EQ(w.Ymax, 130);
}

TEST_F(Window, InitDrawsATwoPixelBorderOnTheEdgeAndClearsInside) {
    const int border = (2 * 201 + 2 * 79) + (2 * 199 + 2 * 77); // outer and inner outline
    EXPECT_EQ(count_colour(100, 50, 300, 130, 14), border);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(count_colour(100 + d, 50 + d, 300 - d, 50 + d, 14), 201 - 2 * d);
        EXPECT_EQ(count_colour(100 + d, 130 - d, 300 - d, 130 - d, 14), 201 - 2 * d);
        EXPECT_EQ(count_colour(100 + d, 50 + d, 100 + d, 130 - d, 14), 81 - 2 * d);
        EXPECT_EQ(count_colour(300 - d, 50 + d, 300 - d, 130 - d, 14), 81 - 2 * d);
    }
    EXPECT_EQ(count_colour(102, 52, 298, 128, 0), 197 * 77);
    // Nothing outside the rectangle changed.
    EXPECT_EQ(count_colour(0, 0, 639, 479, 9), 640 * 480 - 201 * 81);
}

TEST_F(Window, InitLeavesTheViewportOnTheWindowWithClipping) {
    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 100);
    EXPECT_EQ(vp.top, 50);
    EXPECT_EQ(vp.right, 300);
    EXPECT_EQ(vp.bottom, 130);
    EXPECT_EQ(vp.clip, 1);
}

TEST_F(Window, MouseCannotLeaveTheWindow) {
    struct Probe {
        int x, y, want_x, want_y;
    };
    const Probe probes[] = {
        {0, 0, 100, 50},    {639, 479, 300, 130}, {200, 0, 200, 50},
        {639, 90, 300, 90}, {150, 100, 150, 100},
    };
    for (const Probe& p : probes) {
        int x = -1, y = -1;
        mouse_at(p.x, p.y, x, y);
        EXPECT_EQ(x, p.want_x) << p.x << "," << p.y;
        EXPECT_EQ(y, p.want_y) << p.x << "," << p.y;
    }
}

TEST_F(Window, DoneClosesTheScreen) {
    w.done();
    EXPECT_FALSE(platform::graphics_open());
    screen_init(); // the fixture closes it again
}

} // namespace
