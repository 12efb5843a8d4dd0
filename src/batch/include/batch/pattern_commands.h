// The batch gain-pattern commands: `--pattern` (the full cut, as Ctrl-G computes it) and
// `--boresight` (as Ctrl-U), on a design given as for `--solve`.
#pragma once

#include <cstdio>

#include "design/gain_model.h"

struct DesignArgs;

enum class PatternKind {
    full_cut,  // --pattern: as Ctrl-G
    boresight, // --boresight: as Ctrl-U
};

// Prints the figure lines the display writes; with args.table (full cut only) also the
// pattern table ("-": standard output). The full model names its two spillovers on the
// spillover line. 0 done; 1 a refused design, a refusal of the full model, or a table
// that cannot be written.
int pattern_main(PatternKind command, const DesignArgs& args, std::FILE* out, std::FILE* err,
                 GainModel model = GainModel::paraboloid);
