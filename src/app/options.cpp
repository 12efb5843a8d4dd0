#include "app/options.h"

#include <cstdio>
#include <cstring>

namespace {
const char* const usage_text =
    "Usage: vortan [--scale N] [--fullscreen]\n"
    "       vortan --replay FILE\n"
    "       vortan --help | --version\n";
}

int run_program(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vortan %s\n", VORTAN_VERSION);
            return 0;
        }
        std::fprintf(stderr, "vortan: unrecognized option '%s'\nTry 'vortan --help'\n", argv[i]);
        return 2;
    }
    return 0;
}
