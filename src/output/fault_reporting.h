// What happens when arithmetic goes wrong: a math library error is shown on the screen
// and absorbed; a trapped arithmetic fault closes the screen and ends the program.
#pragma once

#include <cfenv>

#include "output/checked_math.h"

// The on-screen notice of a math error; waits for one key.
void warning();

// The math error hook: shows the notice, replaces the result by the kind of error, and
// reports the error handled (1).
int matherr(struct exception* e);

// Makes matherr the handler of every error the checked math functions detect.
void install_matherr();

// The handler of the arithmetic-fault signal (SIGFPE): closes the screen, prints the
// fatal message, waits for a key on the console and aborts. Never returns. The
// arguments (signal number, fault subtype, saved registers) are not used.
[[noreturn]] void math_signal_handler(int sig, int type, int* reglist);

// Installs math_signal_handler for SIGFPE.
void install_math_signal_handler();

// How the fault handler closes the screen; the start-up sets it to `done` on the
// antenna window. nullptr restores the default, which does what `done` does: hides
// the mouse cursor and closes the graphics screen.
using ScreenCloseHook = void (*)();
void set_screen_close_hook(ScreenCloseHook hook);

// Turns the traps on for the system's own computations: invalid operation, division by
// zero, overflow and denormal operand. Underflow and inexact results stay untrapped.
void enable_arithmetic_traps();
// Masks every trap and clears the flags, for code that must run library code untrapped.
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
