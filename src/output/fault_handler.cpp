// The arithmetic-fault signal handler and the trap switches.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <signal.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "output/fault_reporting.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "ui/mouse.h"

namespace {

// MXCSR: the denormal-operand mask and flag bits.
constexpr unsigned mxcsr_denormal_mask = 1u << 8;
constexpr unsigned mxcsr_denormal_flag = 1u << 1;
// MXCSR: flush-to-zero, results below the normal range become 0.
constexpr unsigned mxcsr_flush_to_zero = 1u << 15;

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
    std::fputs("Severe arithmetic error.", stdout);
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

void enable_arithmetic_traps() {
    // A flag left raised would trap at the next x87 instruction once unmasked.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
#if defined(__SSE__)
    // Results that underflow are flushed to 0 rather than left subnormal: an underflow is
    // not a fault (a steep feed's field far off its axis underflows in ordinary designs),
    // but a subnormal result would trip the denormal-operand trap at its next use. A
    // subnormal that arrives from anywhere else still traps.
    _mm_setcsr((_mm_getcsr() & ~(mxcsr_denormal_mask | mxcsr_denormal_flag)) | mxcsr_flush_to_zero);
#endif
}

void mask_arithmetic_traps() {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__SSE__)
    _mm_setcsr((_mm_getcsr() | mxcsr_denormal_mask) & ~(mxcsr_denormal_flag | mxcsr_flush_to_zero));
#endif
}

ArithmeticTrapsHeld::ArithmeticTrapsHeld() {
    std::feholdexcept(&saved_);
}

ArithmeticTrapsHeld::~ArithmeticTrapsHeld() {
    // Not feupdateenv: it would raise the flags again, and trap.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&saved_);
}
