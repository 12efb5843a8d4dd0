// Entry point: chooses what to run from the arguments.
#include <cstdio>
#include <cstring>

#include "app/options.h"
#include "study/sweep_cli.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--sweep") == 0)
        return sweep_main(argc, argv, stdout, stderr);
    return run_program(argc, argv);
}
