// The gain display of a session run with `--model full`.
#include <algorithm>

#include "design/full_model.h"
#include "platform/platform.h"
#include "plot/pattern_window.h"
#include "plot/plot_type.h"
#include "session/session.h"
#include "state/design_state.h"

namespace {
GainModel gain_model = GainModel::paraboloid;
} // namespace

void set_session_gain_model(GainModel m) {
    gain_model = m;
}

GainModel session_gain_model() {
    return gain_model;
}

void Draw_FullGainPattern(pattern::CutMode mode) {
    open_pattern_window("RADIATION CHARACTERISTICS", 12);
    const bool full = mode == pattern::CutMode::full;
    // The boresight costs the full model as much as the cut (the field on the main
    // reflector is most of the work), so Esc stops either.
    PatternProgress progress;
    const fullpo::FullPoResult r = compute_full_model_cut(
        ds, mode, [&](double done) { return progress(done); },
        exchange::full_model_feed(session_feed()));
    progress.erase();
    if (r.stopped || !r.ok) {
        // A refusal of the full model (a design the equivalent paraboloid takes but whose
        // rim the full model cannot trace) draws nothing, as a stopped cut; the bell says so.
        if (!r.ok && !r.stopped) platform::bell();
        ds.SAVEDATA = 0;
        restore_antenna_window();
        return;
    }
    const int n = full ? pattern::cut_samples : 1;
    std::copy(r.plot_x, r.plot_x + n, ds.plot_x);
    std::copy(r.plot_y1, r.plot_y1 + n, ds.plot_y1);
    std::copy(r.plot_y2, r.plot_y2 + n, ds.plot_y2);
    ds.spillover = r.cut.setup.spillover;
    draw_computed_cut(r.cut, r.plot_y1, r.plot_y2, n);
    write_full_model_caption(r.subreflector_spillover_db, r.main_spillover_db);
    restore_antenna_window();
}
