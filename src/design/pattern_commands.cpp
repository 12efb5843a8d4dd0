#include "design/pattern_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design/batch_commands.h"
#include "design/design_state.h"
#include "geometry/equations.h"
#include "pattern/gain_cut.h"
#include "plot/pattern_window.h"

int pattern_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const bool full = argc >= 2 && std::strcmp(argv[1], "--pattern") == 0;
    const pattern::CutMode mode = full ? pattern::CutMode::full : pattern::CutMode::quick;
    DesignArgs args;
    const TableOption table = full ? TableOption::Accepted : TableOption::Refused;
    if (const int status = solve_batch_design(argc, argv, table, args, err)) return status;
    ds.exponent = feed_exponent(ds, ds.thetae);
    const pattern::GainCutInputs in = design_gain_cut_inputs();
    const pattern::GainCutResult r =
        pattern::compute_gain_cut(session_engine(), in, mode, ds.plot_x, ds.plot_y1, ds.plot_y2);
    ds.spillover = r.setup.spillover;
    for (int k = 0; k < r.line_count; ++k)
        std::fprintf(out, "%s\n", r.lines[k]);
    if (args.state) dump_design_state(out);
    if (!args.table) return 0;

    const bool to_stdout = std::strcmp(args.table, "-") == 0;
    std::FILE* f = to_stdout ? out : std::fopen(args.table, "w");
    if (!f) {
        std::fprintf(err, "vortan: cannot create %s: %s\n", args.table, std::strerror(errno));
        return 1;
    }
    bool ok = write_pattern_table(f, ds.plot_x, ds.plot_y1, ds.plot_y2, MAX_POINTS);
    ok = (to_stdout ? std::fflush(f) == 0 : std::fclose(f) == 0) && ok;
    if (!ok) {
        std::fprintf(err, "vortan: cannot write %s\n", args.table);
        if (!to_stdout) std::remove(args.table);
        return 1;
    }
    return 0;
}
