// Axes, frame layout, centred text and curve tracing, probed on the framebuffer.
#include <cmath>
#include <cstring>
#include <vector>

#include "display_fixture.h"

namespace {

using plot_test::count_colour;
using plot_test::count_lit;
using plot_test::pixel;
using plot_test::PlotTest;
using plot_test::Rect;
using plot_test::rendering_of;

// A 200 x 150 pixel window, away from the screen's edges so that everything drawn
// outside it shows.
class AxisTest : public PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        w.frame(100, 50, 300, 200);
        w.grid_mode = NO_LINE;
        setcolor(15);
    }
    bool lit(int x, int y) const { return pixel(w.Xmin + x, w.Ymin + y) != 0; }
    int lit_outside_window() const {
        return count_lit({0, 0, 639, w.Ymin - 1}) + count_lit({0, w.Ymax + 1, 639, 479}) +
               count_lit({0, w.Ymin, w.Xmin - 1, w.Ymax}) +
               count_lit({w.Xmax + 1, w.Ymin, 639, w.Ymax});
    }
    plot_type w;
};

TEST_F(AxisTest, OriginLeftOfWindowStartsAtFirstTickInside) {
    // Ticks every 10 pixels from x = -25: the first inside is at 5; none further left.
    // One y tick only (at the x axis), so row 1 holds x side ticks alone.
    w.assign_info(-25, 100, 10, 10, 1, 100);
    w.draw_axis(Scale_on_Sides, 0, 0);

    std::vector<int> columns;
    for (int x = 0; x <= w.Length; ++x)
        if (lit(x, 1)) columns.push_back(x);
    std::vector<int> expected;
    for (int x = 5; x <= 195; x += 10)
        expected.push_back(x);
    EXPECT_EQ(columns, expected);
}

TEST_F(AxisTest, XTickOnLengthDrawnYTicksInBottomRowsNot) {
    // Table: y pixel spacing, a tick row that is drawn, the next one (in the bottom 4 rows
    // of the 150-pixel window) that is not.
    struct Case {
        float y_spacing;
        int drawn_row, skipped_row;
    };
    for (const Case& c : {Case{73, 73, 146}, Case{49, 98, 147}}) {
        SCOPED_TRACE(c.y_spacing);
        platform::framebuffer().clear();
        w.assign_info(0, 0, 50, c.y_spacing, 1, 1);
        w.draw_axis(Scale_on_Sides, 0, 0);
        EXPECT_TRUE(lit(200, 1)) << "x tick on Length, top side";
        EXPECT_TRUE(lit(200, w.Width - 1)) << "x tick on Length, bottom side";
        EXPECT_FALSE(lit(199, w.Width - 1));
        EXPECT_TRUE(lit(2, c.drawn_row));
        EXPECT_FALSE(lit(2, c.skipped_row));
        EXPECT_FALSE(lit(w.Length - 1, c.skipped_row));
    }
}

TEST_F(AxisTest, Mode6WithoutGridGivesAxisAndSideTicksAndNoNumbers) {
    w.assign_info(60, 90, 30, 30, 1, 1);
    ds.x_decimal_digit = 2;
    w.draw_axis(Scale_on_Axes + Scale_on_Sides, 0, 0);

    // The x tick at column 90: 5 pixels across the x axis (row 90), 3 on each side.
    for (int y = 88; y <= 92; ++y)
        EXPECT_TRUE(lit(90, y)) << y;
    EXPECT_FALSE(lit(90, 87));
    EXPECT_FALSE(lit(90, 93));
    for (int y = 0; y <= 2; ++y)
        EXPECT_TRUE(lit(90, y)) << y;
    EXPECT_FALSE(lit(90, 3));
    for (int y = w.Width - 2; y <= w.Width; ++y)
        EXPECT_TRUE(lit(90, y)) << y;
    EXPECT_FALSE(lit(90, w.Width - 3));

    // The y tick at row 60: across the y axis (column 60) and on the left and right sides.
    for (int x = 58; x <= 62; ++x)
        EXPECT_TRUE(lit(x, 60)) << x;
    EXPECT_FALSE(lit(57, 60));
    EXPECT_FALSE(lit(63, 60));
    for (int x = 0; x <= 2; ++x)
        EXPECT_TRUE(lit(x, 60)) << x;
    EXPECT_FALSE(lit(3, 60));
    for (int x = w.Length - 2; x <= w.Length; ++x)
        EXPECT_TRUE(lit(x, 60)) << x;
    EXPECT_FALSE(lit(w.Length - 3, 60));

    EXPECT_EQ(lit_outside_window(), 0) << "no numbers";
    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, w.Xmin);
    EXPECT_EQ(vp.top, w.Ymin);
    EXPECT_EQ(vp.right, w.Xmax);
    EXPECT_EQ(vp.bottom, w.Ymax);
    EXPECT_EQ(vp.clip, 1);
}

TEST_F(AxisTest, TickNumbersHaveTheConfiguredDecimals) {
    // x ticks every 60 pixels from 130 at 40 pixels per unit: the tick at 70 is -1.50.
    // y ticks every 35 pixels from 140 at 1 pixel per unit: the tick at 105 is 35.
    ds.x_decimal_digit = 2;
    ds.y_decimal_digit = 0;
    w.assign_info(130, 140, 40, 1, 1.5f, 35);
    w.draw_axis(Number_On + Scale_on_Sides, 0, 0);

    const Rect x_number{w.Xmin + 40, w.Ymin + w.Width + 1, w.Xmin + 100, w.Ymin + w.Width + 12};
    const Rect y_number{w.Xmin - 40, w.Ymin + 101, w.Xmin - 1, w.Ymin + 115};
    const std::vector<uint8_t> x_drawn = plot_test::pixels(x_number);
    const std::vector<uint8_t> y_drawn = plot_test::pixels(y_number);
    ASSERT_GT(count_lit(x_number), 0);
    ASSERT_GT(count_lit(y_number), 0);

    setviewport(0, 0, 639, 479, 0);
    setcolor(15);
    const int x_width = textwidth("-1.50");
    EXPECT_EQ(x_drawn, rendering_of("-1.50", w.Xmin + (70 + 70 - x_width) / 2, w.Ymin + w.Width + 2,
                                    x_number));
    EXPECT_EQ(y_drawn, rendering_of("35", w.Xmin - textwidth("35") - 2, w.Ymin + 105, y_number));
}

TEST_F(AxisTest, UnusableTickSpacingDrawsOnlyTheAxes) {
    // Zero, negative and non-finite spacings would never leave the tick passes.
    const float spacings[] = {0.0f, -2.0f, INFINITY, NAN};
    for (float s : spacings) {
        SCOPED_TRACE(s);
        platform::framebuffer().clear();
        w.assign_info(60, 90, s, s, 1, 1);
        w.draw_axis(Number_On + Scale_on_Axes + Scale_on_Sides, 0, 0);
        EXPECT_EQ(count_lit({w.Xmin, w.Ymin, w.Xmax, w.Ymax}), w.Length + 1 + w.Width + 1 - 1);
        EXPECT_EQ(lit_outside_window(), 0);
    }
}

TEST_F(PlotTest, FrameLayoutReservesEveryBandWhateverTheTexts) {
    // The pattern window, label widths of the pattern displays, 8-pixel characters.
    FeedScr.frame(350, 10, 639, 349);
    FeedScr.assign_info(90, 100, 10, 10, 2, 2);
    ds.num_x_int = 4;
    ds.num_y_int = 10;
    plot_info with_texts;
    std::strcpy(with_texts.title, "TITLE");
    std::strcpy(with_texts.xlab.text, "x label");
    std::strcpy(with_texts.ylab.text, "y label");
    with_texts.xlab.width = 4;
    with_texts.ylab.width = 5;
    plot_info empty;
    empty.xlab.width = 4;
    empty.ylab.width = 5;

    for (plot_info* info : {&with_texts, &empty}) {
        graph_param_cal(-30, 30, -40, 10, info, &FeedScr, 10, 0, 8);
        EXPECT_EQ(info->x0, 350 + 8 * 6);
        EXPECT_EQ(info->y0, 10 + Title_height);
        EXPECT_EQ(info->x1, 639 - Right_margin);
        EXPECT_EQ(info->y1, 349 - 8 * 5);
    }
    // Frame 221 x 219 pixels for 60 degrees by 50 dB; values worked by hand from the layout.
    EXPECT_NEAR(FeedScr.X_scale, 221.0 / 60, 1e-5);
    EXPECT_NEAR(FeedScr.Y_scale, 219.0 / 50, 1e-5);
    EXPECT_NEAR(FeedScr.X0, 110.5, 1e-4);
    EXPECT_NEAR(FeedScr.Y0, 43.8, 1e-4);
    EXPECT_NEAR(FeedScr.X_interval, 15, 1e-6);
    EXPECT_NEAR(FeedScr.Y_interval, 5, 1e-6);
    EXPECT_NEAR(empty.deltax, 10 / (221.0 / 60), 1e-5);

    graph_param_cal(-30, 30, -40, 10, &empty, &FeedScr, 0, 100, 8);
    EXPECT_NEAR(empty.deltax, 0.6, 1e-6);
}

TEST_F(PlotTest, CenterTextDrawsNothingForEmptyText) {
    char text[] = "";
    Print_CenterText(100, 300, 50, text);
    EXPECT_EQ(count_lit({0, 0, 639, 479}), 0);
}

TEST_F(PlotTest, CenterTextDrawsEachLineCentredOneHeightApart) {
    plot_test::select_startup_style();
    setcolor(15);
    char text[] = "AB\rCDEF\r";
    Print_CenterText(100, 301, 50, text);
    EXPECT_STREQ(text, "AB") << "separators become terminators";
    EXPECT_STREQ(text + 3, "CDEF");
    const std::vector<uint8_t> drawn = plot_test::pixels({0, 0, 639, 479});

    const int h = textheight("H");
    platform::framebuffer().clear();
    outtextxy((100 + 301 - textwidth("AB")) / 2, 50, "AB");
    outtextxy((100 + 301 - textwidth("CDEF")) / 2, 50 + h, "CDEF");
    EXPECT_EQ(drawn, plot_test::pixels({0, 0, 639, 479}));
}

// A frame at (100, 100) of the given width and 100 pixels high; the world's top edge is
// 0 dB and the bottom -50 dB; x pixel 0 of the frame is world x = -X0 / x_scale.
class CurveTest : public PlotTest {
  protected:
    void set_frame(int width, float x0, float x_scale, float deltax) {
        info.x0 = 100;
        info.y0 = 100;
        info.x1 = static_cast<int16_t>(100 + width);
        info.y1 = 200;
        info.deltax = deltax;
        w.X0 = x0;
        w.X_scale = x_scale;
        w.Y0 = 0;
        w.Y_scale = 2;
        setcolor(2);
    }
    plot_type w;
    plot_info info;
};

TEST_F(CurveTest, RaisedCosineOutsideForwardHalfLiesOnBottomEdge) {
    set_frame(200, 100, 1, 10); // -100 ... 100 degrees, a sample every 10
    float pm[] = {1, 0};        // 20 log10(cos x) dB
    w.plot_functions(1, pm, pm, pm, info);

    // -100 and -90 on the bottom row, joined along it; the rise towards -80 dB starts
    // there; the last point is 90 degrees, on the bottom row again.
    for (int x = 100; x <= 110; ++x)
        EXPECT_EQ(pixel(x, 200), 2) << x;
    EXPECT_EQ(pixel(100 + 190, 200), 2);
    EXPECT_EQ(count_colour({100 + 191, 100, 300, 200}, 2), 0) << "nothing past 90 degrees";
    // 20 log10(cos 80 deg) = -15.2 dB, 30 pixels down.
    EXPECT_EQ(pixel(100 + 20, 100 + 30), 2);
    EXPECT_EQ(getx(), 190);
    EXPECT_EQ(gety(), 100);
}

TEST_F(CurveTest, ThirtySixStepsDrawThirtySixPoints) {
    set_frame(360, 180, 4, 2.5f); // -45 ... 45 degrees, a sample every 2.5: exactly 36 steps
    float pm[] = {0, -10};        // flat at -10 dB, frame row 20
    w.plot_functions(1, pm, pm, pm, info);
    EXPECT_EQ(count_colour({100, 120, 100 + 360, 120}, 2), 351) << "points 0 ... 350";
    EXPECT_EQ(pixel(100 + 350, 120), 2);
    EXPECT_EQ(pixel(100 + 351, 120), 0);
    EXPECT_EQ(getx(), 350);
}

} // namespace
