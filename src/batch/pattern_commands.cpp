#include "batch/pattern_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design/batch_commands.h"
#include "design/full_model.h"
#include "geometry/equations.h"
#include "pattern/gain_cut.h"
#include "plot/pattern_window.h"
#include "safefile/safe_file.h"
#include "state/design_state.h"

namespace {

// The cut by the full model into ds, as the equivalent paraboloid's fills it.
bool print_full_model_cut(pattern::CutMode mode, const DesignArgs& args, std::FILE* out,
                          std::FILE* err) {
    const fullpo::FullPoResult r = compute_full_model_cut(ds, mode);
    if (!r.ok) {
        std::fprintf(err, "vortan: full model refused: %s (%s)\n", r.error.c_str(),
                     design_words(args).c_str());
        return false;
    }
    const int n = mode == pattern::CutMode::full ? pattern::cut_samples : 1;
    std::copy(r.plot_x, r.plot_x + n, ds.plot_x);
    std::copy(r.plot_y1, r.plot_y1 + n, ds.plot_y1);
    std::copy(r.plot_y2, r.plot_y2 + n, ds.plot_y2);
    ds.spillover = r.cut.setup.spillover;
    for (int k = 0; k < r.cut.line_count; ++k) {
        if (k == spillover_line_index)
            std::fprintf(out, "%s\n", batch_spillover_line(r).c_str());
        else
            std::fprintf(out, "%s\n", r.cut.lines[k]);
    }
    return true;
}

} // namespace

int pattern_main(PatternKind command, const DesignArgs& args, std::FILE* out, std::FILE* err,
                 GainModel model) {
    const pattern::CutMode mode =
        command == PatternKind::full_cut ? pattern::CutMode::full : pattern::CutMode::quick;
    if (const int status = solve_batch_design(args, err)) return status;
    ds.exponent = feed_exponent(ds, ds.thetae);
    if (model == GainModel::full) {
        if (!print_full_model_cut(mode, args, out, err)) return 1;
    } else {
        const pattern::GainCutInputs in = design_gain_cut_inputs();
        const pattern::GainCutResult r = pattern::compute_gain_cut(
            session_engine(), in, mode, ds.plot_x, ds.plot_y1, ds.plot_y2);
        ds.spillover = r.setup.spillover;
        for (int k = 0; k < r.line_count; ++k)
            std::fprintf(out, "%s\n", r.lines[k]);
    }
    if (args.state) dump_design_state(out);
    if (args.table.empty()) return 0;

    if (args.table == "-") {
        errno = 0;
        if (!write_pattern_table(out, ds.plot_x, ds.plot_y1, ds.plot_y2, MAX_POINTS) ||
            std::fflush(out) != 0) {
            std::fprintf(err, "vortan: cannot write standard output: %s\n",
                         std::strerror(errno ? errno : EIO));
            return 1;
        }
        return 0;
    }
    // Complete or not at all for a file; a device or a FIFO is written where it stands.
    // Nothing that was there before is ever removed.
    const char* const name = args.table.c_str();
    output::SafeFile f;
    if (!f.open(name, "w")) {
        std::fprintf(err, "vortan: cannot create %s: %s\n", name, std::strerror(f.error()));
        return 1;
    }
    if (!write_pattern_table(f.stream(), ds.plot_x, ds.plot_y1, ds.plot_y2, MAX_POINTS)) f.fail();
    if (!f.commit()) {
        std::fprintf(err, "vortan: cannot write %s: %s\n", name, std::strerror(f.error()));
        return 1;
    }
    return 0;
}
