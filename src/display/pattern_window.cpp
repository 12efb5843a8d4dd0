#include "display/pattern_window.h"

#include <cstdio>

#include "device/graphics.h"
#include "display/plot_type.h"
#include "state/design_state.h"
#include "ui/mouse.h"

namespace {
void copy_text(char* to, std::size_t size, const char* from) {
    std::snprintf(to, size, "%s", from);
}
} // namespace

void open_pattern_window(const char* title, int y_intervals) {
    ds.num_y_int = static_cast<int16_t>(y_intervals);
    FeedScr.frame(350, 10, 639, 349);
    mouse_hide_cursor();
    // The mapping is replaced by the plot's layout; this sets Length, Width, resolution.
    FeedScr.assign_info(90, 100, 10, 10, 2, 2);
    FeedScr.init();

    copy_text(plot_param.title, sizeof plot_param.title, title);
    plot_param.xlab.width = 4;
    plot_param.ylab.width = 5;
    copy_text(plot_param.xlab.text, sizeof plot_param.xlab.text, "Angle from boresight (deg)");
    plot_param.ylab.text[0] = '\0';
    plot_param.xlab.status = plot_param.ylab.status = Number_On + Label_On;
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
}

void restore_antenna_window() {
    setviewport(screen.Xmin, screen.Ymin, screen.Xmax, screen.Ymax, 1);
    mouse_setrange(screen.Xmin, screen.Ymin, screen.Xmax, screen.Ymax);
    mouse_move_cursor((screen.Xmin + screen.Xmax) / 2, (screen.Ymin + screen.Ymax) / 2);
    mouse_show_cursor();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void write_gain_axis_label() {
    settextstyle(ANT_FONT, VERT_DIR, 1);
    outtextxy(370, 160, "Gain (dBi)");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
}

void frame_gain_plot(plot_type& plot, plot_info& info, const pattern::CutRanges& ranges, int n) {
    graph_param_cal(-ranges.T, ranges.T, static_cast<float>(ranges.top - 60),
                    static_cast<float>(ranges.top), &info, &plot, 0, n - 1, textwidth("_"));
    plot.init_frame(info, 0, 0);
    write_gain_axis_label();
    setviewport(info.x0, info.y0, info.x1, info.y1, 1);
}

void CutCurves::add(int index, float x, float y1, float y2) {
    const int X = to_i16(double(plot_.X_scale) * (double(x) + T_));
    const int Ya = to_i16(double(plot_.Y_scale) * (top_ - double(y1)));
    const int Yb = to_i16(double(plot_.Y_scale) * (top_ - double(y2)));
    if (index > 0) {
        setcolor(2);
        line(X1_, Y1_, X, Ya);
        setcolor(6);
        line(X1_, Y2_, X, Yb);
    }
    X1_ = X;
    Y1_ = Ya;
    Y2_ = Yb;
}

void write_cut_lines(const plot_type& plot, const plot_info& info,
                     const pattern::GainCutResult& r) {
    setviewport(0, 0, ds.XMAX, ds.YMAX, 1);
    for (int k = 0; k < r.line_count; ++k)
        outtextxy(info.x0 - 40, plot.Ymin + 25 + 10 * k, r.lines[k]);
}
