// The feed pattern display: its ranges, the curve, the figures, and the designs whose
// pattern degenerates.
#include <cmath>
#include <string>
#include <vector>

#include "batch/feed_option.h"
#include "design/session_feed.h"
#include "display/pattern_window.h"
#include "display_fixture.h"

namespace {

using plot_test::count_colour;
using plot_test::pixel;
using plot_test::PlotTest;
using plot_test::Rect;
using plot_test::rendering_of;

constexpr double degree = 3.141592653589793 / 180;
constexpr int green = 2;

class FeedDisplayTest : public PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        plot_test::frame_antenna_window();
        plot_test::set_gregorian_design();
        ds.num_x_int = 4;
        ds.x_decimal_digit = 2;
        ds.y_decimal_digit = 0;
        setcolor(15);
    }
    // World extents of the feed plot's frame, from the mapping it was drawn with.
    double x_min() const { return -FeedScr.X0 / FeedScr.X_scale; }
    double x_max() const { return (plot_param.x1 - plot_param.x0 - FeedScr.X0) / FeedScr.X_scale; }
    double y_max() const { return FeedScr.Y0 / FeedScr.Y_scale; }
    double y_min() const {
        return (FeedScr.Y0 - (plot_param.y1 - plot_param.y0)) / FeedScr.Y_scale;
    }

    struct FigureLine {
        int y;
        std::string text;
        int colour;
    };
    // The text lines at (450, y) as drawn, against the same texts written there alone
    // (short of the window's border). This clears the screen.
    void expect_figure_lines(const std::vector<FigureLine>& lines) const {
        std::vector<std::vector<uint8_t>> drawn;
        for (const FigureLine& line : lines)
            drawn.push_back(plot_test::pixels(line_rect(line.y)));
        setviewport(0, 0, 639, 479, 0);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
        for (size_t k = 0; k < lines.size(); ++k) {
            setcolor(lines[k].colour);
            EXPECT_EQ(drawn[k], rendering_of(lines[k].text, 450, lines[k].y, line_rect(lines[k].y)))
                << lines[k].text;
        }
    }
    static Rect line_rect(int y) { return {450, y, 630, y + 7}; }
};

TEST_F(FeedDisplayTest, RangeIsTwiceTheEdgeAngleRoundedUpToTen) {
    // Table: feed edge angle, half-width of the x range, grid spacing (a quarter of the
    // range), whether the range reaches 90 degrees where the curve lies on the bottom edge.
    struct Case {
        double thetae_deg;
        double half_range, grid;
        bool reaches_back;
    };
    // 5.5 degrees: twice the stored angle is 11.00000002 degrees; a product rounded to
    // single precision on the way falls just short of 11 and truncates to 10.
    for (const Case& c :
         {Case{14, 30, 15, false}, Case{50, 100, 50, true}, Case{5.5, 20, 10, false}}) {
        SCOPED_TRACE(c.thetae_deg);
        platform::framebuffer().clear();
        ds.thetae = static_cast<float>(c.thetae_deg * degree);
        Draw_FeedPattern();
        EXPECT_NEAR(x_min(), -c.half_range, 1e-3);
        EXPECT_NEAR(x_max(), c.half_range, 1e-3);
        EXPECT_NEAR(FeedScr.X_interval, c.grid, 1e-5);
        EXPECT_NEAR(FeedScr.Y_interval, 5, 1e-5) << "grid every 5 dB";
        const int bottom_left_green = count_colour(
            {plot_param.x0 + 1, plot_param.y1 - 1, plot_param.x0 + 5, plot_param.y1}, green);
        EXPECT_EQ(bottom_left_green > 0, c.reaches_back);
    }
}

TEST_F(FeedDisplayTest, FiguresForExponentTenAndOne) {
    ds.exponent = 10; // 10 log10(42) = 16.23 dBi: gain axis -30 ... 20
    setcolor(12);     // the gain line keeps the colour current on entry
    Draw_FeedPattern();
    EXPECT_NEAR(y_max(), 20, 1e-4);
    EXPECT_NEAR(y_min(), -30, 1e-4);
    expect_figure_lines({{35, "Gain=16.2 dBi", 12},
                         {45, "HPBW= 30.0 deg", 15},
                         {55, "Length (Lh)= 19.5", 15},
                         {65, "Diameter (Dh)= 5.6", 15}});

    platform::framebuffer().clear();
    ds.exponent = 1; // twice acos 0.707 = 90.0 degrees
    setcolor(15);
    Draw_FeedPattern();
    expect_figure_lines({{45, "HPBW= 90.0 deg", 15}});
}

TEST_F(FeedDisplayTest, VeryNarrowFeedGetsTenDegreesEachSide) {
    ds.thetae = static_cast<float>(0.3 * degree);
    {
        plot_test::FpTraps traps;
        Draw_FeedPattern();
    }
    EXPECT_NEAR(x_min(), -10, 1e-3);
    EXPECT_NEAR(x_max(), 10, 1e-3);
    EXPECT_GT(count_colour({plot_param.x0, plot_param.y0, plot_param.x1, plot_param.y1}, green), 0);
}

TEST_F(FeedDisplayTest, ZeroTaperShowsAFlatPatternAndFullBeamwidth) {
    ds.taper = 0;
    ds.exponent = 0;
    {
        plot_test::FpTraps traps;
        Draw_FeedPattern();
    }
    // Flat at 10 log10(2) dB on the axis running -40 ... 10 dB.
    EXPECT_NEAR(y_max(), 10, 1e-4);
    const int row = plot_param.y0 + static_cast<int>(FeedScr.Y_scale * (10 - 10 * std::log10(2.0)));
    EXPECT_GT(count_colour({plot_param.x0, row, plot_param.x1, row}, green),
              plot_param.x1 - plot_param.x0 - 12);
    expect_figure_lines({{35, "Gain=3.0 dBi", 15}, {45, "HPBW= 180.0 deg", 15}});
}

TEST_F(FeedDisplayTest, LeavesTheAntennaWindowCurrentForTheMouse) {
    const int level = platform::mouse_driver().level();
    Draw_FeedPattern();
    const platform::MouseDriver& mouse = platform::mouse_driver();
    EXPECT_EQ(mouse.level(), level);
    EXPECT_EQ(mouse.x_min(), Xmin_ANT);
    EXPECT_EQ(mouse.x_max(), Xmax_ANT);
    EXPECT_EQ(mouse.y_min(), Ymin_ANT);
    EXPECT_EQ(mouse.y_max(), Ymax_ANT);
    EXPECT_EQ(mouse.x(), (Xmin_ANT + Xmax_ANT) / 2);
    EXPECT_EQ(mouse.y(), (Ymin_ANT + Ymax_ANT) / 2);
    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, Xmin_ANT);
    EXPECT_EQ(vp.top, Ymin_ANT);
    EXPECT_EQ(vp.right, Xmax_ANT);
    EXPECT_EQ(vp.bottom, Ymax_ANT);
    EXPECT_EQ(vp.clip, 1);
    EXPECT_EQ(ds.num_y_int, 10);
    EXPECT_STREQ(plot_param.title, "FEED CHARACTERISTICS");
}

} // namespace

namespace {

// The start-up feed (exponent 38.18) plots -20 ... 30 dBi; adding the 5 dB spacing up in
// single precision lands the top tick a hair above the frame, and it still carries its
// number, "30", left of the frame's top edge.
TEST_F(FeedDisplayTest, TopTickKeepsItsNumber) {
    ds.exponent = 38.180f;
    Draw_FeedPattern();
    ASSERT_NEAR(y_max(), 30, 1e-4);
    setviewport(0, 0, 639, 479, 0);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    const int w = textwidth("30");
    const Rect label{plot_param.x0 - 2 - w, plot_param.y0, plot_param.x0 - 3, plot_param.y0 + 7};
    const std::vector<uint8_t> drawn = plot_test::pixels(label);
    setcolor(15);
    EXPECT_EQ(drawn, rendering_of("30", label.x0, label.y0, label));
}

} // namespace

namespace {

// At a 50 degree edge angle the range is -100 ... 100 degrees, and the curve lies on the
// floor for |theta| >= 90: the frame's bottom edge, row 299. The mapping gives that row as
// 208.99999999999997 pixels below the frame's top, which once truncated to row 298.
TEST_F(FeedDisplayTest, FloorBeyondNinetyDegreesLiesOnTheBottomEdge) {
    ds.thetae = static_cast<float>(50 * degree);
    Draw_FeedPattern();
    ASSERT_EQ(plot_param.y1, 299);
    ASSERT_NEAR(x_min(), -100, 1e-3);
    // The columns of -100 ... -91 degrees, short of the frame's left edge.
    const int last = plot_param.x0 + static_cast<int>(9 * FeedScr.X_scale);
    const Rect floor{plot_param.x0 + 1, 299, last, 299};
    const Rect above{plot_param.x0 + 1, 298, last, 298};
    EXPECT_EQ(count_colour(floor, green), floor.x1 - floor.x0 + 1);
    EXPECT_EQ(count_colour(above, green), 0);
}

} // namespace

namespace {

// What the dialog's taper row and the feed display say of each kind of --feed: whether
// the feed takes Tf. Each row, with the widest value its field shows, ends left of the
// parameter panel that shares its line.
TEST_F(FeedDisplayTest, TheTaperRowAndTheFeedLineSayWhetherTheFeedTakesTf) {
    struct Case {
        const char* feed; // --feed, or "" for the design's raised cosine
        const char* prompt;
        const char* kind;
    };
    const Case cases[] = {
        {"", "Raised-Cosine Feed Taper in dB (Tf): ", ""},
        {"cos:E=30,H=45", "Feed Taper in dB (Tf), not used by cos: ", "Raised cosine, Tf not used"},
        {"cos:E=30", "Feed Taper in dB (Tf), used by cos H: ", "Raised cosine, H from Tf"},
        {"cos:H=30", "Feed Taper in dB (Tf), used by cos E: ", "Raised cosine, E from Tf"},
        {"gauss", "Feed Taper in dB (Tf), used by gauss: ", "Gaussian beam, Tf at ThetaE"},
        {"gauss:12@14", "Feed Taper in dB (Tf), not used by gauss: ", "Gaussian beam, Tf not used"},
        {"file", "Feed Taper in dB (Tf), not used by file: ", "Polar-cut table, Tf not used"},
    };
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2); // the dialog's style
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        feeds::FeedChoice& choice = session_feed_choice();
        choice = {};
        std::string error;
        if (std::string(c.feed) == "file") {
            choice.kind = feeds::FeedKind::file; // the texts follow the kind alone
        } else if (*c.feed != '\0') {
            ASSERT_TRUE(parse_feed_choice(c.feed, 0, choice, error)) << error;
        }
        EXPECT_STREQ(taper_row_prompt(), c.prompt);
        EXPECT_STREQ(chosen_feed_kind(), c.kind);
        // The field's widest text: 100 dB, the cursor after it; from x = 5 as the dialog
        // writes it.
        EXPECT_LT(5 + textwidth(taper_row_prompt()) + textwidth("100.00_"), X_OutVal - 10);
    }
    session_feed_choice() = {};
}

} // namespace
