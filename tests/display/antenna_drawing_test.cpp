// The antenna drawing: the fit of the window, the handles, colours, the panel.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display_fixture.h"

namespace {

using plot_test::count_colour;
using plot_test::count_lit;
using plot_test::pixel;
using plot_test::PlotTest;
using plot_test::Rect;
using plot_test::rendering_of;

constexpr int yellow = 14, magenta = 5, light_cyan = 11, blue = 1, light_blue = 9;

class AntennaTest : public PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        plot_test::frame_antenna_window();
        setcolor(15);
    }
    // Absolute screen row of a world height in the window's current mapping.
    int screen_row(double y) const {
        return screen.Ymin + static_cast<int>(std::trunc(screen.Y0 - y * screen.Y_scale));
    }
    int screen_column(double x) const {
        return screen.Xmin + static_cast<int>(std::trunc(screen.X0 + x * screen.X_scale));
    }
    // The bounding box of the yellow pixels within 5 pixels of (x, y).
    static Rect yellow_box(int x, int y) {
        Rect box{x + 6, y + 6, x - 6, y - 6};
        for (int j = y - 5; j <= y + 5; ++j)
            for (int i = x - 5; i <= x + 5; ++i)
                if (pixel(i, j) == yellow) {
                    box.x0 = std::min(box.x0, i);
                    box.y0 = std::min(box.y0, j);
                    box.x1 = std::max(box.x1, i);
                    box.y1 = std::max(box.y1, j);
                }
        return box;
    }
    const Rect window{Xmin_ANT, Ymin_ANT, Xmax_ANT, Ymax_ANT};
};

TEST_F(AntennaTest, RescaleGivesEqualScalesAndSquareTicks) {
    for (auto set_design : {plot_test::set_gregorian_design, plot_test::set_cassegrain_design}) {
        set_design();
        {
            plot_test::FpTraps traps; // the program draws with the traps on
            screen.autoresolute1();
        }
        EXPECT_GT(screen.X_scale, 0);
        EXPECT_EQ(screen.X_scale, screen.Y_scale);
        EXPECT_EQ(screen.X_interval, screen.Y_interval);
    }
}

TEST_F(AntennaTest, WideAntennaIsLimitedByWidthWithTenPercentMargins) {
    // Extreme points spanning 200 x 100 wavelengths: the paraboloid from (-12.5, 0) on the
    // ray 0 to (187.5, 100) (f = 12.5), everything else at F1 (c = 0, no horn length).
    ds.focus_len = 12.5f;
    ds.angle_b = 0;
    ds.angle_e = static_cast<float>(-2 * std::atan(100 / 25.0));
    ds.c = 0;
    ds.e = 0.5f;
    ds.beta = 0;
    ds.sigma = 1;
    ds.horn_l = 0;
    ds.horn_d = 1;
    ds.thetae = 0.2f;
    screen.autoresolute1();

    // Reference: the 319 x 339 window holds a 240 x 120 box; width limits the scale.
    const double scale = 319.0 / 240;
    EXPECT_NEAR(screen.X_scale, scale, 1e-5);
    EXPECT_NEAR(screen.Y_scale, scale, 1e-5);
    EXPECT_NEAR(screen.X0 + 187.5 * screen.X_scale, 319 - 20 * scale, 1e-3) << "right margin";
    EXPECT_NEAR(screen.X0 - 12.5 * screen.X_scale, 20 * scale, 1e-3) << "left margin";
    EXPECT_NEAR(screen.Y0 - 50 * screen.Y_scale, 339 / 2.0, 1e-3) << "centred vertically";
    EXPECT_NEAR(screen.X_interval, 24, 1e-4) << "240 / 10 beats 255 / 15";
}

TEST_F(AntennaTest, HandlesAreTheCentresOfTheYellowCircles) {
    for (auto set_design : {plot_test::set_gregorian_design, plot_test::set_cassegrain_design}) {
        platform::framebuffer().clear();
        set_design();
        screen.autoresolute1();
        const Rect paraboloid = yellow_box(ds.Xp, ds.Yp);
        EXPECT_EQ(paraboloid.x0, ds.Xp - FEED_RADIUS);
        EXPECT_EQ(paraboloid.x1, ds.Xp + FEED_RADIUS);
        EXPECT_EQ(paraboloid.y0, ds.Yp - FEED_RADIUS);
        EXPECT_EQ(paraboloid.y1, ds.Yp + FEED_RADIUS);
        const Rect feed = yellow_box(ds.Xc, ds.Yc);
        EXPECT_EQ((feed.x0 + feed.x1) / 2, ds.Xc);
        EXPECT_EQ((feed.y0 + feed.y1) / 2, ds.Yc);

        // The handles are the pixels of M(angle_b) and F2 = -2c (cos beta, sin beta).
        const double rho = 2 * ds.focus_len / (1 + std::cos(ds.angle_b));
        EXPECT_EQ(ds.Xp, screen_column(-rho * std::cos(ds.angle_b)));
        EXPECT_EQ(ds.Yp, screen_row(-rho * std::sin(ds.angle_b)));
        EXPECT_EQ(ds.Xc, screen_column(-2 * ds.c * std::cos(ds.beta)));
        EXPECT_EQ(ds.Yc, screen_row(-2 * ds.c * std::sin(ds.beta)));
    }
}

TEST_F(AntennaTest, EdgeRaysEndOnTheRightEdgeAtTheApertureEdges) {
    plot_test::set_gregorian_design();
    screen.autoresolute1();
    const double rho_e = 2 * ds.focus_len / (1 + std::cos(ds.angle_e));
    const int upper_row = screen_row(-rho_e * std::sin(ds.angle_e));
    for (int x : {Xmax_ANT - 5, Xmax_ANT}) {
        EXPECT_EQ(pixel(x, ds.Yp), blue) << x;
        EXPECT_EQ(pixel(x, upper_row), light_blue) << x;
    }
    EXPECT_GT(count_colour(window, light_cyan), 0) << "the dotted subreflector axis";
}

TEST_F(AntennaTest, SubreflectorSideOfF1DependsOnTheConfiguration) {
    // Right of and below F1 lies only a Gregorian subreflector: the paraboloid and the
    // horn are left of F1 in both designs.
    auto magenta_right_below_f1 = [&] {
        const int f1x = screen_column(0), f1y = screen_row(0);
        return count_colour({f1x + 3, f1y + 3, Xmax_ANT - 2, Ymax_ANT - 2}, magenta);
    };
    plot_test::set_gregorian_design();
    screen.autoresolute1();
    EXPECT_GT(magenta_right_below_f1(), 20);

    platform::framebuffer().clear();
    plot_test::set_cassegrain_design();
    screen.autoresolute1();
    EXPECT_EQ(magenta_right_below_f1(), 0);
}

TEST_F(AntennaTest, DrawingLeavesStateAsFoundAndCursorBalanced) {
    plot_test::set_gregorian_design();
    setcolor(7);
    const int level = platform::mouse_driver().level();
    screen.autoresolute1();
    EXPECT_EQ(platform::mouse_driver().level(), level);
    EXPECT_EQ(getcolor(), 7);
    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.clip, 0);
    EXPECT_EQ(textheight("H"), 8) << "font 0, size 1";
}

// The antenna window of the start-up design, pixel for pixel. VORTAN_REBASELINE=1
// writes the golden anew; scripts/golden-to-png.sh shows it as a picture.
TEST_F(AntennaTest, StartupDesignMatchesGolden) {
    plot_test::set_gregorian_design();
    screen.autoresolute1();
    const std::string path = VORTAN_SOURCE_DIR "/tests/display/golden/antenna_startup.txt";
    const std::string picture = plot_test::golden_text(window);
    if (const char* rebaseline = std::getenv("VORTAN_REBASELINE");
        rebaseline && *rebaseline == '1') {
        ASSERT_TRUE(plot_test::write_file(path, picture));
        GTEST_SKIP() << "rebaselined " << path;
    }
    const std::string golden = plot_test::read_file(path);
    ASSERT_FALSE(golden.empty()) << "missing " << path << "; run with VORTAN_REBASELINE=1";
    EXPECT_TRUE(golden == picture)
        << "first difference at line " << plot_test::first_differing_line(golden, picture);
}

// The panel's lines as they read for the Gregorian start-up design.
const char* const startup_panel[10] = {
    "Paraboloid Offset (do)=61.813",    "Subreflector Tilt (beta)= 5.1559",
    "Eccentricity (e)= 0.5701",         "Feed Direction (alpha)= -18.68",
    "Interfocal Distance (2c)= 27.912", "Paraboloid Focal Length (F)= 57.143",
    "Subreflector Height (Vs)=15.00",   "Clearance (dc)=14.00",
    "Feed Edge Angle (ThetaE)= 14.00",  "System Focal Length (Feq)= 203.61",
};

class PanelTest : public PlotTest {
  protected:
    // The panel drawn from scratch by writing the given lines in the start-up style.
    std::vector<uint8_t> expected_panel(const std::vector<std::string>& lines) const {
        platform::framebuffer().clear();
        setviewport(0, 0, 639, 479, 0);
        plot_test::select_startup_style();
        for (size_t k = 0; k < lines.size(); ++k)
            outtextxy(X_OutVal, 366 + static_cast<int>(k) * ds.ANT_FONT_HEIGHT, lines[k].c_str());
        std::vector<uint8_t> out = plot_test::pixels(panel);
        platform::framebuffer().clear();
        return out;
    }
    const Rect panel{X_OutVal, 366, 639, 479};
};

TEST_F(PanelTest, WritesTenLinesOverAnErasedPanel) {
    plot_test::set_gregorian_design();
    // Paint the panel and its surroundings: the erase must cover exactly to (639, 479).
    for (int y = 360; y <= 479; ++y)
        for (int x = 350; x <= 639; ++x)
            putpixel(x, y, 7);
    setcolor(15);
    Print_ant_param1(X_OutVal, 366);
    EXPECT_EQ(pixel(X_OutVal - 1, 366), 7);
    EXPECT_EQ(pixel(X_OutVal, 365), 7);
    EXPECT_EQ(count_colour(panel, 7), 0);
    const std::vector<uint8_t> drawn = plot_test::pixels(panel);
    EXPECT_EQ(drawn, expected_panel({startup_panel, startup_panel + 10}));
}

TEST_F(PanelTest, SystemFocalLengthAndTooWideValues) {
    plot_test::set_gregorian_design();
    ds.thetae = static_cast<float>(20 * 3.141592653589793 / 180); // 25 / tan 10 deg
    ds.Do = 3e38f; // a text longer than the line buffer is cut, never overruns it
    setcolor(15);
    Print_ant_param1(X_OutVal, 366);
    const std::vector<uint8_t> drawn = plot_test::pixels(panel);

    char wide[80];
    std::snprintf(wide, sizeof wide, "Paraboloid Offset (do)=%.3f", 3e38f);
    std::vector<std::string> lines(startup_panel, startup_panel + 10);
    lines[0] = std::string(wide).substr(0, 59);
    lines[8] = "Feed Edge Angle (ThetaE)= 20.00";
    lines[9] = "System Focal Length (Feq)= 141.78";
    EXPECT_EQ(drawn, expected_panel(lines));
}

} // namespace
