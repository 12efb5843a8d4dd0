#include "numeric/arithmetic_traps.h"

#include <cstdlib>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// MXCSR: the denormal-operand mask and flag bits.
constexpr unsigned mxcsr_denormal_mask = 1u << 8;
constexpr unsigned mxcsr_denormal_flag = 1u << 1;
// MXCSR: flush-to-zero, results below the normal range become 0.
constexpr unsigned mxcsr_flush_to_zero = 1u << 15;
// The exceptions the program's traps catch (besides the denormal operand).
constexpr int trapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

} // namespace

void enable_arithmetic_traps() {
    // A flag left raised would trap at the next x87 instruction once unmasked.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(trapped);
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

ArithmeticFaultWatch::ArithmeticFaultWatch() {
    saved_excepts_ = fegetexcept();
    saved_mxcsr_ = _mm_getcsr();
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(((_mm_getcsr() | mxcsr_mask_bits) & ~mxcsr_flag_bits) | mxcsr_flush_to_zero);
}

ArithmeticFaultWatch::~ArithmeticFaultWatch() {
    std::feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(saved_mxcsr_ & ~mxcsr_flag_bits);
    if (saved_excepts_ != 0) feenableexcept(saved_excepts_);
}

bool ArithmeticFaultWatch::faulted() const {
    return std::fetestexcept(trapped) != 0 || (_mm_getcsr() & mxcsr_denormal_flag) != 0;
}

double strtod_traps_held(const char* text, char** end) {
    ArithmeticTrapsHeld held;
    return std::strtod(text, end);
}
