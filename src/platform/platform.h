// What the system reads and writes of the machine: the graphics screen, the console
// keyboard, the mouse driver's service 33h and the bell. Everything here runs over the
// active backend (a real window, or the headless backend driven by a replay script).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/framebuffer.h"

namespace platform {

// Chooses the backend; must be called before open_graphics.
void set_backend(std::unique_ptr<Backend> backend);
Backend* backend();

// Opens the graphics screen (the window); false with a text saying what is missing.
bool open_graphics(std::string& error);
void close_graphics();
bool graphics_open();

// Console keyboard: a key-waiting test and an unechoed read of one key byte.
// An extended key arrives as 0 followed by its scan code. Both pump the backend and
// present a changed picture; when nothing is pending they wait briefly instead of
// spinning.
bool key_waiting();
int read_key();

// Mouse driver, service 33h, with the driver's register conventions.
struct MouseRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
void mouse_interrupt(const MouseRegs& in, MouseRegs& out);

// The bell: the backend's short tone, where it has a sound device.
void bell();

// Waits for one key on the text console after the graphics screen failed or closed;
// returns at once when standard input is not a terminal (or at its end).
void wait_console_key();

}  // namespace platform
