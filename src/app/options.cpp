#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "design/batch_commands.h"
#include "design/design_state.h"
#include "design/pattern_commands.h"
#include "design/session.h"
#include "output/checked_math.h"
#include "output/fault_reporting.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/platform.h"
#include "plot/plot_type.h"

namespace {

const char* const usage_text =
    "Usage: vortan [--scale N] [--fullscreen]   the design tool in a window\n"
    "       vortan --replay FILE                the same on the headless backend, input "
    "from FILE\n"
    "       vortan --help | --version\n";

void print_usage(std::FILE* f) {
    std::fputs(usage_text, f);
    std::fputs(solve_usage_text, f);
}

int unrecognized(const char* arg) {
    std::fprintf(stderr, "vortan: unrecognized option '%s'\nTry 'vortan --help'\n", arg);
    return 2;
}

int bad_value(const char* option, const char* value) {
    std::fprintf(stderr, "vortan: invalid value '%s' for %s\nTry 'vortan --help'\n", value, option);
    return 2;
}

// The antenna window's mapping, after the design variables in a state dump.
void dump_window_mappings(std::FILE* out) {
    std::fprintf(out, "screen.X0 = %.9g\n", double(screen.X0));
    std::fprintf(out, "screen.Y0 = %.9g\n", double(screen.Y0));
    std::fprintf(out, "screen.X_scale = %.9g\n", double(screen.X_scale));
    std::fprintf(out, "screen.Y_scale = %.9g\n", double(screen.Y_scale));
}

// Without a screen a math error is reported on standard error; the computation goes on
// with the replaced result as it does on the screen.
int batch_math_error(struct exception* e) {
    std::fprintf(stderr, "vortan: math error in %s(%g)\n", e->name, e->arg1);
    apply_matherr_retval(e);
    return 1;
}

// The batch commands run the system's computations as the screen does: with the
// arithmetic traps on and the fault handler installed.
void prepare_batch_arithmetic() {
    install_math_signal_handler();
    set_matherr_handler(batch_math_error);
    enable_arithmetic_traps();
}

bool is_pattern_command(const char* arg) {
    return std::strcmp(arg, "--pattern") == 0 || std::strcmp(arg, "--boresight") == 0;
}

} // namespace

int run_program(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--solve") == 0) {
        prepare_batch_arithmetic();
        return batch_main(argc, argv, stdout, stderr);
    }
    if (argc > 1 && is_pattern_command(argv[1])) {
        prepare_batch_arithmetic();
        return pattern_main(argc, argv, stdout, stderr);
    }

    const char* replay = nullptr;
    platform::backends::sdl::SdlOptions window;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            print_usage(stdout);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::printf("vortan %s\n", VORTAN_VERSION);
            return 0;
        }
        if (std::strcmp(a, "--fullscreen") == 0) {
            window.fullscreen = true;
        } else if (std::strcmp(a, "--scale") == 0 || std::strcmp(a, "--replay") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vortan: option '%s' needs a value\nTry 'vortan --help'\n", a);
                return 2;
            }
            const char* value = argv[++i];
            if (a[2] == 'r') {
                replay = value;
            } else {
                char* end = nullptr;
                long n = std::strtol(value, &end, 10);
                if (end == value || *end != '\0' || n < 1 || n > 16) return bad_value(a, value);
                window.scale = static_cast<int>(n);
            }
        } else {
            return unrecognized(a);
        }
    }

    std::unique_ptr<platform::Backend> backend;
    if (replay) {
        std::string error;
        backend = platform::backends::headless::make_replay_backend(replay, error);
        if (!backend) {
            std::fprintf(stderr, "vortan: %s\n", error.c_str());
            return 2;
        }
    } else {
        backend = platform::backends::sdl::make_sdl_backend(window);
    }
    platform::set_backend(std::move(backend));
    platform::set_state_writer(dump_design_state);
    set_state_dump_extra(dump_window_mappings);
    return vortan_main();
}
