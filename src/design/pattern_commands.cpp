/*
 * Runs one gain cut from the command line: solves the design into the shared record `ds`, computes
 * the cut with the session's engine, prints its figure lines, then writes the optional state dump,
 * table and plot in that order. The cut leaves its samples in the plot arrays of `ds`, and both
 * writers read them from there, so they must run after it. The first step to fail ends the run
 * with its status, and output already printed stays.
 */
#include "design/pattern_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design/batch_commands.h"
#include "design/design_state.h"
#include "geometry/equations.h"
#include "output/safe_file.h"
#include "pattern/gain_cut.h"
#include "plot/pattern_window.h"
#include "plots/plots.h"

namespace {

// The pattern table of the last cut into args.table: 0, or 1 with the reason on err.
int write_table(const DesignArgs& args, std::FILE* out, std::FILE* err) {
    if (args.table == "-") {
        // Cleared so that a stale error is not reported; a failure that sets no errno is reported
        // as EIO. The flush brings out write errors still held in the buffer.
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
    // A short write is only marked here, so the commit below is the single place that reports
    // failure.
    if (!write_pattern_table(f.stream(), ds.plot_x, ds.plot_y1, ds.plot_y2, MAX_POINTS)) f.fail();
    if (!f.commit()) {
        std::fprintf(err, "vortan: cannot write %s: %s\n", name, std::strerror(f.error()));
        return 1;
    }
    return 0;
}

// The cut just computed, drawn into args.plot: 0, or 1 with the reason on err.
int write_plot(const DesignArgs& args, const pattern::GainCutResult& r, std::FILE* err) {
    // The cut's angles are in radians and the plot takes degrees: 0.01 rad becomes about 0.573.
    constexpr double to_deg = 180 / 3.141592653589793;
    plots::GainCutPlot cut;
    cut.title = "Gain cut: " + design_words(args);
    for (int k = 0; k < MAX_POINTS; ++k) {
        cut.theta_deg.push_back(ds.plot_x[k] * to_deg);
        cut.co_dBi.push_back(ds.plot_y1[k]);
        cut.cross_dBi.push_back(ds.plot_y2[k]);
    }
    cut.max_dBi = r.max;
    cut.hpbw_left_deg = r.hpbw.b1 * to_deg;
    cut.hpbw_right_deg = r.hpbw.b2 * to_deg;
    cut.hpbw_open = r.hpbw.lower_bound();
    for (int k = 0; k < r.line_count; ++k)
        cut.figure_lines.push_back(r.lines[k]);
    std::string error;
    if (!plots::plot_gain_cut(cut, args.plot, error)) {
        std::fprintf(err, "vortan: --plot %s: %s\n", args.plot.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int pattern_main(PatternKind command, const DesignArgs& args, std::FILE* out, std::FILE* err) {
    const pattern::CutMode mode =
        command == PatternKind::full_cut ? pattern::CutMode::full : pattern::CutMode::quick;
    if (const int status = solve_batch_design(args, err)) return status;
    // Needs the solved edge angle, and must be set before the cut's inputs are taken.
    ds.exponent = feed_exponent(ds, ds.thetae);
    const pattern::GainCutInputs in = design_gain_cut_inputs();
    const pattern::GainCutResult r =
        pattern::compute_gain_cut(session_engine(), in, mode, ds.plot_x, ds.plot_y1, ds.plot_y2);
    ds.spillover = r.setup.spillover;
    for (int k = 0; k < r.line_count; ++k)
        std::fprintf(out, "%s\n", r.lines[k]);
    if (args.state) dump_design_state(out);
    if (!args.table.empty())
        if (const int status = write_table(args, out, err)) return status;
    // A quick cut fills only the first sample, so there is no curve to draw and a plot request is
    // passed over with status 0.
    if (!args.plot.empty() && mode == pattern::CutMode::full) return write_plot(args, r, err);
    return 0;
}
