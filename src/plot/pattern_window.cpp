#include "plot/pattern_window.h"

#include <cstdio>

#include "device/graphics.h"
#include "plot/plot_type.h"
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

pattern::GainCutInputs design_gain_cut_inputs() {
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

pattern::EngineState& session_engine() {
    static pattern::EngineState* const engine = new pattern::EngineState;
    return *engine;
}
