// Entry point: chooses what to run from the arguments.
#include "app/options.h"

int main(int argc, char** argv) {
    return finish_standard_output(run_program(argc, argv));
}
