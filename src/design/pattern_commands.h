// The batch gain-pattern commands: `--pattern` (the full cut, as Ctrl-G computes it) and
// `--boresight` (as Ctrl-U), on a design given as for `--solve`.
#pragma once

#include <cstdio>

// argv[1] is "--pattern" or "--boresight". Prints the figure lines the display writes;
// with --table FILE (--pattern only) also the pattern table ("-": standard output).
// 0 done; 1 a refused design or a table that cannot be written; 2 a malformed argument.
int pattern_main(int argc, char** argv, std::FILE* out, std::FILE* err);
