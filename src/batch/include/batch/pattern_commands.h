// The batch gain-pattern commands: `--pattern` (the full cut, as Ctrl-G computes it) and
// `--boresight` (as Ctrl-U), on a design given as for `--solve`.
#pragma once

#include <cstdio>
#include <string>

#include "design/gain_model.h"

struct DesignArgs;

enum class PatternKind {
    full_cut,  // --pattern: as Ctrl-G
    boresight, // --boresight: as Ctrl-U
};

// Prints the figure lines the display writes; with args.budget the efficiency budget
// after them; with args.table (full cut only) also the pattern table ("-": standard
// output), with args.cut the far field as polar cuts, with args.write_feed the feed's
// own pattern. The session's feed (session_feed_choice) is radiated. 0 done; 1 a refused
// design (or feed), a file that cannot be written, or a budget that does not close.
// The full model names its two spillovers on the spillover line, and may refuse a design
// (too small for physical optics, too large for the memory) or run out of memory (1);
// SIGINT or SIGTERM stops it with 128 + the signal's number (batch/full_model_run.h).
int pattern_main(PatternKind command, const DesignArgs& args, std::FILE* out, std::FILE* err,
                 GainModel model = GainModel::paraboloid);

// Writes the session's feed, made for the design in ds, as polar cuts (--write-feed).
// 0 done; 1 with the reason on err.
int write_session_feed(const std::string& path, std::FILE* err);
