// The floating-point traps that the program runs its own arithmetic under, in one place:
// the start-up arms them, and so do the module tests, so that a test cannot pass on
// arithmetic that would end the program.
#pragma once

#include <cfenv>

// The message of an arithmetic fault that ends the program, as the trap handler prints
// it and as a study's fault column reports it.
inline constexpr char severe_arithmetic_error_text[] = "Severe arithmetic error.";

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
