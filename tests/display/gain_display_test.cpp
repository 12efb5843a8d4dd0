// The gain pattern display: the curve, the figure lines above the plot, and Esc during
// a full cut.
#include <algorithm>
#include <string>
#include <vector>

#include "design/session_feed.h"
#include "display/pattern_window.h"
#include "display_fixture.h"
#include "support/scripted_keys.h"

namespace {

// The tests' engine object.
pattern::EngineState engine;

using plot_test::count_colour;
using plot_test::pixel;
using plot_test::PlotTest;
using plot_test::Rect;
using plot_test::rendering_of;

constexpr int green = 2, white = 15;

class GainDisplayTest : public PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        plot_test::frame_antenna_window();
        plot_test::set_gregorian_design();
        allocate_export_buffers();
        ds.num_x_int = 4;
        ds.x_decimal_digit = 2;
        ds.y_decimal_digit = 0;
        setcolor(white);
        // The cut computed alone, without a screen.
        cut = pattern::compute_gain_cut(engine, design_gain_cut_inputs(), pattern::CutMode::full, x,
                                        y1, y2, [this](const pattern::CutSample& s) {
                                            samples.push_back(s);
                                            return false;
                                        });
    }
    // Absolute screen column of sample i of the curve.
    int column(int i) const {
        const double T = cut.setup.ranges.T;
        return plot_param.x0 + to_i16(double(FeedScr.X_scale) * (double(samples[i].x_deg) + T));
    }
    int rightmost_green() const {
        int right = -1;
        for (int yy = plot_param.y0; yy <= plot_param.y1; ++yy)
            for (int xx = plot_param.x0; xx <= plot_param.x1; ++xx)
                if (pixel(xx, yy) == green) right = std::max(right, xx);
        return right;
    }
    // The figure lines as drawn, against their texts written there alone (short of the
    // window's border). This clears the screen.
    void expect_figure_lines(const std::vector<std::string>& lines) const {
        const int x_left = plot_param.x0 - 40;
        auto rect = [&](int k) { return Rect{x_left, 35 + 10 * k, 630, 35 + 10 * k + 7}; };
        std::vector<std::vector<uint8_t>> drawn;
        for (size_t k = 0; k < lines.size(); ++k)
            drawn.push_back(plot_test::pixels(rect(int(k))));
        setviewport(0, 0, 639, 479, 0);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
        setcolor(white);
        for (size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(drawn[k], rendering_of(lines[k], x_left, 35 + 10 * int(k), rect(int(k))))
                << lines[k];
    }

    float x[pattern::cut_samples] = {}, y1[pattern::cut_samples] = {},
          y2[pattern::cut_samples] = {};
    std::vector<pattern::CutSample> samples;
    pattern::GainCutResult cut;
};

TEST_F(GainDisplayTest, FullCutDrawsTheCurveAndItsThreeFigureLines) {
    ds.SAVEDATA = 1;
    Draw_GainPattern(pattern::CutMode::full);
    EXPECT_EQ(ds.SAVEDATA, 1);
    EXPECT_EQ(rightmost_green(), column(pattern::cut_samples - 1));
    for (int i = 0; i < pattern::cut_samples; ++i)
        ASSERT_EQ(ds.plot_y1[i], y1[i]) << i;
    expect_figure_lines({cut.lines[0], cut.lines[1], cut.lines[2]});
}

TEST_F(GainDisplayTest, QuickCutDrawsNoCurveAndTwoFigureLines) {
    pattern::GainCutResult quick = pattern::compute_gain_cut(engine, design_gain_cut_inputs(),
                                                             pattern::CutMode::quick, x, y1, y2);
    Draw_GainPattern(pattern::CutMode::quick);
    EXPECT_EQ(count_colour({plot_param.x0, plot_param.y0, plot_param.x1, plot_param.y1}, green), 0);
    expect_figure_lines({quick.lines[0], quick.lines[1], ""});
}

// Esc is read where the cut records a new running maximum: the cut stops there, before
// the segment to that sample is drawn, and writes no figures.
TEST_F(GainDisplayTest, EscAtTheFirstNewMaximumStopsBeforeItsSegment) {
    int first_new_max = -1;
    for (const pattern::CutSample& s : samples)
        if (s.new_max && first_new_max < 0) first_new_max = s.index;
    ASSERT_GT(first_new_max, 1);

    support::ScriptedKeys& keys = support::install_scripted_keys();
    keys.type({27});
    ds.SAVEDATA = 1;
    Draw_GainPattern(pattern::CutMode::full);
    EXPECT_EQ(keys.unread(), 0u);
    EXPECT_EQ(ds.SAVEDATA, 0);
    EXPECT_EQ(rightmost_green(), column(first_new_max - 1));
    EXPECT_EQ(ds.plot_y1[first_new_max], y1[first_new_max]);
    EXPECT_EQ(count_colour({plot_param.x0 - 40, 35, 630, 57}, white), 0) << "figure lines";
}

} // namespace
