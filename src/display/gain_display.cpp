// The gain pattern display: the co-polar and cross-polar cut of the antenna in the
// pattern window, with its figures of merit above the plot.
#include <cstring>

#include "design/session_feed.h"
#include "device/graphics.h"
#include "display/pattern_window.h"
#include "display/plot_type.h"
#include "pattern/gain_cut.h"
#include "platform/platform.h"
#include "state/design_state.h"
#include "ui/mouse.h"

void Draw_GainPattern(pattern::CutMode mode) {
    open_pattern_window("RADIATION CHARACTERISTICS", 12);
    FeedScr.plot_pattern(MAX_POINTS, &plot_param, mode);

    restore_antenna_window();
}

void plot_type::plot_pattern(int n, plot_info* info, pattern::CutMode mode) {
    pattern::EngineState& engine = session_engine();
    const pattern::GainCutInputs in = design_gain_cut_inputs();
    const pattern::CutSetup setup = pattern::start_gain_cut(engine, in);
    ds.spillover = setup.spillover;
    const int top = setup.ranges.top;
    const float T = setup.ranges.T;

    frame_gain_plot(*this, *info, setup.ranges, n);

    const bool full = mode == pattern::CutMode::full;
    CutCurves curves(*this, T, top);
    // The poll comes where a new running maximum is recorded, before that sample's
    // segments: a cut ended there draws up to the sample before.
    auto on_sample = [&](const pattern::CutSample& s) {
        if (full && s.new_max && escape_pressed()) return true;
        curves.add(s.index, s.x_deg, s.y1, s.y2);
        return false;
    };
    const pattern::GainCutResult r = pattern::finish_gain_cut(engine, in, setup, mode, ds.plot_x,
                                                              ds.plot_y1, ds.plot_y2, on_sample);
    ds.spillover = r.setup.spillover;
    setcolor(15);
    if (r.stopped) {
        ds.SAVEDATA = 0;
        return;
    }

    write_cut_lines(*this, *info, r);
}
