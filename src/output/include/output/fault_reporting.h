// What happens when arithmetic goes wrong: a math library error is shown on the screen
// and absorbed; a trapped arithmetic fault closes the screen and ends the program.
#pragma once

#include "numeric/arithmetic_traps.h"
#include "numeric/checked_math.h"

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
