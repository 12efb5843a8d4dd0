// The gain pattern display: the co-polar and cross-polar cut of the antenna in the
// pattern window, with its figures of merit above the plot.
#include <cstring>

#include "design/design_state.h"
#include "pattern/gain_cut.h"
#include "platform/platform.h"
#include "plot/plot_type.h"
#include "ui/graphics.h"
#include "ui/mouse.h"

namespace {

pattern::GainCutInputs cut_inputs() {
    pattern::GainCutInputs in;
    in.d = ds.d;
    in.focus_len = ds.focus_len;
    in.e = ds.e;
    in.beta = ds.beta;
    in.block_d = ds.block_d;
    in.exponent = ds.exponent;
    in.elevat = ds.elevat;
    in.phi = ds.phi;
    in.thetae = ds.thetae;
    return in;
}

void set_text(char* dst, std::size_t size, const char* src) {
    std::snprintf(dst, size, "%s", src);
}

// Esc read by the poll ends the cut; any other key read there is discarded.
bool escape_pressed() {
    while (platform::key_waiting())
        if (platform::read_key() == 27) return true;
    return false;
}

} // namespace

void Draw_GainPattern(char mode) {
    ds.num_y_int = 12;
    FeedScr.frame(350, 10, 639, 349);
    mouse_hide_cursor();
    FeedScr.assign_info(90, 100, 10, 10, 2, 2);
    FeedScr.init();

    set_text(plot_param.title, sizeof plot_param.title, "RADIATION CHARACTERISTICS");
    plot_param.xlab.width = 4;
    plot_param.ylab.width = 5;
    set_text(plot_param.xlab.text, sizeof plot_param.xlab.text, "Angle from boresight (deg)");
    plot_param.ylab.text[0] = '\0';
    plot_param.xlab.status = plot_param.ylab.status = Number_On + Label_On;

    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
    float ans[1] = {static_cast<float>(mode)};
    FeedScr.plot_pattern(MAX_POINTS, &plot_param, ans);

    setviewport(screen.Xmin, screen.Ymin, screen.Xmax, screen.Ymax, 1);
    mouse_setrange(screen.Xmin, screen.Ymin, screen.Xmax, screen.Ymax);
    mouse_move_cursor((screen.Xmin + screen.Xmax) / 2, (screen.Ymin + screen.Ymax) / 2);
    mouse_show_cursor();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void plot_type::plot_pattern(int n, plot_info* info, float* ans) {
    const pattern::GainCutInputs in = cut_inputs();
    const pattern::CutSetup setup = pattern::start_gain_cut(in);
    ds.spillover = setup.spillover;
    const int top = setup.ranges.top;
    const float T = setup.ranges.T;

    graph_param_cal(-T, T, static_cast<float>(top - 60), static_cast<float>(top), info, this, 0,
                    n - 1, textwidth("_"));
    init_frame(*info, 0, 0);

    settextstyle(ANT_FONT, VERT_DIR, 1);
    outtextxy(370, 160, "Gain (dBi)");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    setviewport(info->x0, info->y0, info->x1, info->y1, 1);

    const bool full = ans[0] == 7;
    int X1 = 0, Y1 = 0, Y2 = 0;
    auto on_sample = [&](const pattern::CutSample& s) {
        const int X = to_i16(double(X_scale) * (double(s.x_deg) + T));
        const int Ya = to_i16(double(Y_scale) * (top - double(s.y1)));
        const int Yb = to_i16(double(Y_scale) * (top - double(s.y2)));
        if (s.index > 0) {
            setcolor(2);
            line(X1, Y1, X, Ya);
            setcolor(6);
            line(X1, Y2, X, Yb);
        }
        X1 = X;
        Y1 = Ya;
        Y2 = Yb;
        return full && s.new_max && escape_pressed();
    };
    const pattern::GainCutResult r =
        pattern::finish_gain_cut(in, setup, full ? pattern::CutMode::full : pattern::CutMode::quick,
                                 ds.plot_x, ds.plot_y1, ds.plot_y2, on_sample);
    ds.spillover = r.setup.spillover;
    setcolor(15);
    if (r.stopped) {
        ds.SAVEDATA = 0;
        return;
    }

    setviewport(0, 0, ds.XMAX, ds.YMAX, 1);
    for (int k = 0; k < r.line_count; ++k)
        outtextxy(info->x0 - 40, Ymin + 25 + 10 * k, r.lines[k]);
}
