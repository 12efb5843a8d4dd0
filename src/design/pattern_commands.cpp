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

int pattern_main(PatternKind command, const DesignArgs& args, std::FILE* out, std::FILE* err) {
    const pattern::CutMode mode =
        command == PatternKind::full_cut ? pattern::CutMode::full : pattern::CutMode::quick;
    if (const int status = solve_batch_design(args, err)) return status;
    ds.exponent = feed_exponent(ds, ds.thetae);
    const pattern::GainCutInputs in = design_gain_cut_inputs();
    const pattern::GainCutResult r =
        pattern::compute_gain_cut(session_engine(), in, mode, ds.plot_x, ds.plot_y1, ds.plot_y2);
    ds.spillover = r.setup.spillover;
    for (int k = 0; k < r.line_count; ++k)
        std::fprintf(out, "%s\n", r.lines[k]);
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
