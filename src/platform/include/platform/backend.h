// The two backends under the device: the real window and the headless replay backend.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framebuffer.h"

namespace platform {

// The mouse cursor as it is to be drawn over the presented picture (never into it).
struct CursorState {
    bool visible = false;
    int x = 0, y = 0; // framebuffer pixel

    bool operator==(const CursorState&) const = default;
};

// A rectangle of framebuffer pixels, both ends included, that the desktop pointer is kept
// in; `on` false leaves the pointer free.
struct PointerConfinement {
    bool on = false;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;

    bool operator==(const PointerConfinement&) const = default;
};

// What the program asked for when the backend is pumped.
enum class InputRequest {
    key_test,    // the key-waiting test
    key_read,    // a key read with no key queued: the program blocks until one comes
    mouse_query, // mouse status (service 3) or release data (service 6)
};

// Receives the input a backend turns its events into.
class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void key(uint8_t code) = 0;                   // one console key byte
    virtual void mouse_move(int x, int y) = 0;            // framebuffer pixel, not yet clamped
    virtual void mouse_button(int button, bool down) = 0; // 0 left, 1 right, 2 middle
    virtual void quit() = 0;                              // the window was closed

    // For backends that pace scripted input: the request being served, and whether the
    // program has read everything delivered so far (keys returned by a read, mouse
    // events seen by a query).
    virtual InputRequest request() const = 0;
    virtual bool all_read() const = 0;
    // The scripted input ran out or failed: the program ends with this status after the
    // message goes to standard error.
    virtual void end_of_script(const std::string& message, int status) = 0;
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
    // Asks the desktop to draw the user's eye to the window where the bell goes unheard
    // (a save that saved nothing); never into the framebuffer, so no snapshot changes.
    virtual void attention() {}
    // Buttons of the pointing device; 0 when there is none.
    virtual int mouse_buttons() const { return 3; }
    // The program placed the cursor at framebuffer pixel (x, y): the desktop pointer goes
    // there too, where the backend has one.
    virtual void warp_pointer(int /*x*/, int /*y*/) {}
    // The desktop pointer is kept in the rectangle from now on, or freed (`on` false).
    virtual void confine_pointer(const PointerConfinement& /*confinement*/) {}
};

} // namespace platform
