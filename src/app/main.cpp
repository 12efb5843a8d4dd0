// Entry point: chooses what to run from the arguments.
#include <cstdio>
#include <cstring>

#include "app/options.h"

int main(int argc, char** argv) {
    return run_program(argc, argv);
}
