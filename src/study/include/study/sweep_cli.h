// `vortan --sweep`: a design study, one row per design, on every core.
#pragma once

#include <cstdio>

// argv[1] is "--sweep". 0 done (refused designs are rows, not failures); 1 the output or
// the plot cannot be written; 2 a malformed argument, range or design table.
int sweep_main(int argc, char** argv, std::FILE* out, std::FILE* err);
