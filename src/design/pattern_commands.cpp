#include "design/pattern_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design/batch_commands.h"
#include "design/design_state.h"
#include "geometry/equations.h"
#include "pattern/gain_cut.h"
#include "plot/pattern_window.h"

int pattern_main(PatternKind command, const DesignArgs& args, std::FILE* out, std::FILE* err) {
    const pattern::CutMode mode =
        command == PatternKind::full_cut ? pattern::CutMode::full : pattern::CutMode::quick;
    if (const int status = solve_batch_design(args, err)) return status;
    ds.exponent = feed_exponent(ds.thetae);
    const pattern::GainCutInputs in = design_gain_cut_inputs();
    const pattern::GainCutResult r =
        pattern::compute_gain_cut(in, mode, ds.plot_x, ds.plot_y1, ds.plot_y2);
    ds.spillover = r.setup.spillover;
    for (int k = 0; k < r.line_count; ++k)
        std::fprintf(out, "%s\n", r.lines[k]);
    if (args.state) dump_design_state(out);
    if (args.table.empty()) return 0;

    const bool to_stdout = args.table == "-";
    const char* const name = to_stdout ? "standard output" : args.table.c_str();
    std::FILE* f = to_stdout ? out : std::fopen(args.table.c_str(), "w");
    if (!f) {
        std::fprintf(err, "vortan: cannot create %s: %s\n", name, std::strerror(errno));
        return 1;
    }
    bool ok = write_pattern_table(f, ds.plot_x, ds.plot_y1, ds.plot_y2, MAX_POINTS);
    ok = (to_stdout ? std::fflush(f) == 0 : std::fclose(f) == 0) && ok;
    if (!ok) {
        std::fprintf(err, "vortan: cannot write %s: %s\n", name, std::strerror(errno));
        if (!to_stdout) std::remove(args.table.c_str());
        return 1;
    }
    return 0;
}
