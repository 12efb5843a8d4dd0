// The gain display of a session run with `--model full`.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "design/full_model.h"
#include "design/session_feed.h"
#include "display/pattern_window.h"
#include "display/plot_type.h"
#include "platform/platform.h"
#include "session/session.h"
#include "state/design_state.h"

namespace {
GainModel gain_model = GainModel::paraboloid;

// Text cut at spaces into lines of at most width characters (a longer word alone).
std::vector<std::string> wrapped(const std::string& text, std::size_t width = 34) {
    std::vector<std::string> lines;
    std::string line, word;
    std::istringstream words(text);
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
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
    std::string label;
    const fullpo::FullPoResult r = compute_full_model_cut(
        ds, mode,
        [&](double done) {
            label = std::string("Full model: ") + fullpo::progress_step(done);
            return progress(done, label.c_str());
        },
        feeds::full_model_feed(session_feed()));
    progress.erase();
    if (r.stopped || !r.ok) {
        // A stopped cut says so; a refusal of the full model (a design the equivalent
        // paraboloid takes but the full model cannot compute: its rim, its size, the
        // memory it needs) gives its reason, with the bell. Nothing is saved as a table.
        if (r.stopped) {
            write_pattern_message({"Full model stopped"});
        } else {
            const char* what = r.out_of_memory ? "Full model failed: " : "Full model refused: ";
            write_pattern_message(wrapped(what + r.error));
            platform::bell();
        }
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
