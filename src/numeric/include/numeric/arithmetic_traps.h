// The floating-point traps that the program runs its own arithmetic under, in one place:
// the start-up arms them, and so do the module tests, so that a test cannot pass on
// arithmetic that would end the program.
#pragma once

#include <bit>
#include <cfenv>
#include <cstdint>

// The message of an arithmetic fault that ends the program, as the trap handler prints
// it and as a study's fault column reports it.
inline constexpr char severe_arithmetic_error_text[] = "Severe arithmetic error.";

// MXCSR, the vector unit's control and status register: every exception flag (bits 0 to
// 5), and every exception mask (bits 7 to 12).
inline constexpr unsigned mxcsr_flag_bits = 0x3fu;
inline constexpr unsigned mxcsr_mask_bits = 0x3fu << 7;

// Turns the traps on for the system's own computations: invalid operation, division by
// zero, overflow and denormal operand, with results below the normal range flushed to
// zero. Underflow and inexact results stay untrapped.
void enable_arithmetic_traps();
// Masks every trap, clears the flags and stops flushing to zero, for code that must run
// library code untrapped.
void mask_arithmetic_traps();

// Holds the traps for a scope and restores the environment afterwards, discarding the
// flags raised meanwhile.
class ArithmeticTrapsHeld {
  public:
    ArithmeticTrapsHeld();
    ~ArithmeticTrapsHeld();
    ArithmeticTrapsHeld(const ArithmeticTrapsHeld&) = delete;
    ArithmeticTrapsHeld& operator=(const ArithmeticTrapsHeld&) = delete;

  private:
    std::fenv_t saved_{};
};

// Runs the system's arithmetic for one scope with every trap masked and underflowing
// results flushed to zero (the environment the traps-on program computes in, less the
// traps), and tells at the end whether an operation raised what a trap would have caught:
// invalid operation, division by zero, overflow or a denormal operand. For threads that
// must learn of a fault as a result instead of the process ending. The environment in
// force before is restored on leaving the scope.
class ArithmeticFaultWatch {
  public:
    ArithmeticFaultWatch();
    ~ArithmeticFaultWatch();
    ArithmeticFaultWatch(const ArithmeticFaultWatch&) = delete;
    ArithmeticFaultWatch& operator=(const ArithmeticFaultWatch&) = delete;
    // Whether a trapped condition has been raised since the scope began.
    bool faulted() const;

  private:
    unsigned saved_mxcsr_ = 0;
    int saved_excepts_ = 0;
};

// A double's class from its bits, so that no arithmetic or comparison touches a
// subnormal or infinite value while the traps are on.
enum class Magnitude { zero, subnormal, normal, not_finite };
inline Magnitude magnitude(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t exponent = (bits >> 52) & 0x7ff;
    const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7ff) return Magnitude::not_finite;
    if (exponent == 0) return mantissa == 0 ? Magnitude::zero : Magnitude::subnormal;
    return Magnitude::normal;
}

// strtod with the traps held: it raises overflow and underflow for values past a double's
// range on purpose; what it raised is dropped. Classify the result with magnitude().
double strtod_traps_held(const char* text, char** end = nullptr);
