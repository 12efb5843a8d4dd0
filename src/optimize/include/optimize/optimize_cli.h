// `vortan --optimize`: the best design within bounds that meets the requirements.
#pragma once

#include <cstdio>

// argv[1] is "--optimize". 0 a design meeting every requirement was found; 1 none was
// (the least-violating design is reported), or a file cannot be written; 2 a malformed
// argument.
namespace optimize {
int optimize_main(int argc, char** argv, std::FILE* out, std::FILE* err);
}
