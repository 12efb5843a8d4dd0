// What the system reads and writes of the machine: the graphics screen, the console
// keyboard, the mouse driver's service 33h and the bell. Everything here runs over the
// active backend (a real window, or the headless backend driven by a replay script).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/mouse_driver.h"

namespace platform {

// Chooses the backend; must be called before open_graphics. Closes the previous one and
// starts afresh: no queued keys, the mouse driver as after a reset.
void set_backend(std::unique_ptr<Backend> backend);
Backend* backend();

// Opens the graphics screen (the window); false with a text saying what is missing.
bool open_graphics(std::string& error);
void close_graphics();
bool graphics_open();

// Console keyboard: a key-waiting test and an unechoed read of one key byte.
// An extended key arrives as 0 followed by its scan code. Both pump the backend and
// present a changed picture; when nothing is pending they wait briefly instead of
// spinning. A window closed by the user ends the program with status 0; a replay script
// that runs out ends it with status 3. Without a backend no key is ever waiting and a
// read gives Esc.
bool key_waiting();
int read_key();

// Mouse driver, service 33h, with the driver's register conventions.
struct MouseRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
// Services 0 reset, 1 show, 2 hide, 3 status, 4 set position, 6 release data, 7 and 8
// horizontal and vertical range; 3 and 6 pump the backend like the key requests.
// Any other service leaves out as in.
void mouse_interrupt(const MouseRegs& in, MouseRegs& out);
const MouseDriver& mouse_driver();

// The bell: the backend's short tone, where it has a sound device.
void bell();

// The desktop's attention for the window, after a bell that must not go unnoticed: the
// window backend flashes the window (outside the framebuffer) where no sound device
// sounds the bell.
void attention();

// Whether standard input is a terminal, where a key can be waited for.
bool console_is_terminal();

// Waits for one key on the text console after the graphics screen failed or closed;
// returns at once when standard input is not a terminal (or at its end).
void wait_console_key();

// Writes the design state for a replay script's `state` line; the session installs it.
using StateWriter = void (*)(std::FILE* out);
void set_state_writer(StateWriter writer);
StateWriter state_writer();

// Lets the work the program does in the background finish and show, before a replay
// script's wait, snap and state lines, so that a script sees the same screen on every
// run; the session installs it where it has such work.
using SettleHook = void (*)();
void set_settle_hook(SettleHook hook);
SettleHook settle_hook();

} // namespace platform
