// The batch gain-pattern commands: `--pattern` (the full cut, as Ctrl-G computes it) and
// `--boresight` (as Ctrl-U), on a design given as for `--solve`.
#pragma once

#include <cstdio>

struct DesignArgs;

enum class PatternKind {
    full_cut,  // --pattern: as Ctrl-G
    boresight, // --boresight: as Ctrl-U
};

// Prints the figure lines the display writes; with args.table (full cut only) also the
// pattern table ("-": standard output). 0 done; 1 a refused design or a table that cannot
// be written.
int pattern_main(PatternKind command, const DesignArgs& args, std::FILE* out, std::FILE* err);
