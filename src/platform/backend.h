// The two backends under the device: the SDL window and the headless replay backend.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framebuffer.h"

namespace platform {

// The mouse cursor as it is to be drawn over the presented picture (never into it).
struct CursorState {
    bool visible = false;
    int x = 0, y = 0;  // framebuffer pixel
};

// Receives the input a backend turns its events into.
class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void key(uint8_t code) = 0;                 // one console key byte
    virtual void mouse_move(int x, int y) = 0;          // framebuffer pixel, not yet clamped
    virtual void mouse_button(int button, bool down) = 0;  // 0 left, 1 right, 2 middle
    virtual void quit() = 0;                            // the window was closed
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool open(std::string& error) = 0;
    virtual void close() = 0;
    // Delivers pending input to the sink; with nothing pending, waits up to wait_ms.
    virtual void pump(InputSink& sink, int wait_ms) = 0;
    // Shows the framebuffer with the cursor over it; called when either changed.
    virtual void present(const Framebuffer& fb, const CursorState& cursor) = 0;
    virtual void bell() = 0;
};

}  // namespace platform
