// The arithmetic-fault signal handler.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <signal.h>

#include "device/graphics.h"
#include "numeric/arithmetic_traps.h"
#include "output/fault_reporting.h"
#include "platform/platform.h"
#include "ui/mouse.h"

namespace {

void close_screen_default() {
    mouse_hide_cursor();
    closegraph();
}

ScreenCloseHook close_screen = close_screen_default;

extern "C" void on_sigfpe(int sig, siginfo_t* info, void* /*context*/) {
    math_signal_handler(sig, info ? info->si_code : 0, nullptr);
}

} // namespace

void set_screen_close_hook(ScreenCloseHook hook) {
    close_screen = hook ? hook : close_screen_default;
}

void math_signal_handler(int /*sig*/, int /*type*/, int* /*reglist*/) {
    // Closing the screen runs ordinary code; a second fault in it must not re-enter.
    mask_arithmetic_traps();
    close_screen();
    // The old console's extended break checking was switched on here; this platform has
    // no such switch (a debugger can attach while the key is awaited).
    std::fputs(severe_arithmetic_error_text, stdout);
    std::fputs("Programmer can break here to proceed debugging.", stdout);
    std::fflush(stdout);
    platform::wait_console_key();
    // Returning would run the faulting instruction again.
    std::abort();
}

void install_math_signal_handler() {
    struct sigaction action {};
    action.sa_sigaction = on_sigfpe;
    sigemptyset(&action.sa_mask);
    // A fault inside the handler falls to the default action instead of looping.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigaction(SIGFPE, &action, nullptr);
}
