// The facade over the active backend: a queue of console key bytes, the mouse driver,
// presenting the picture when it changed, and the brief idle wait of every input request.
#include "platform/platform.h"

#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/key_codes.h"

namespace platform {

namespace {

// How long an input request with nothing pending waits for the next event: short
// enough to keep a polling loop responsive, long enough not to spin.
constexpr int kIdleWaitMs = 12;

class Facade final : public InputSink {
  public:
    std::unique_ptr<Backend> backend;
    bool open = false;
    MouseDriver driver;
    std::deque<uint8_t> keys;
    StateWriter writer = nullptr;

    void start_afresh() {
        open = false;
        driver = MouseDriver{};
        keys.clear();
        presented = false;
        request_ = InputRequest::key_test;
        unseen_mouse_ = false;
        unseen_releases_ = 0;
        quit_ = false;
        end_status_ = -1;
        end_message_.clear();
        pointer_known_ = false;
        held_in_range_ = false;
        confinement_ = PointerConfinement{};
    }

    void present_if_changed() {
        if (!open || !backend) return;
        const Framebuffer& fb = framebuffer();
        const CursorState cursor{driver.cursor_visible(), driver.x(), driver.y()};
        if (presented && fb.generation == presented_generation && cursor == presented_cursor)
            return;
        backend->present(fb, cursor);
        presented = true;
        presented_generation = fb.generation;
        presented_cursor = cursor;
    }

    // One input request: show what was drawn, then deliver what is pending (or wait
    // briefly for it), then act on a quit or the end of a script.
    void serve(InputRequest request) {
        present_if_changed();
        update_confinement();
        request_ = request;
        backend->pump(*this, kIdleWaitMs);
        update_confinement();
        if (quit_) finish(0, "");
        if (end_status_ >= 0) finish(end_status_, end_message_);
        present_if_changed();
    }

    // The desktop pointer follows the cursor that the program places (service 4).
    void warp_pointer() {
        if (!open || !backend) return;
        backend->warp_pointer(driver.x(), driver.y());
        pointer_x_ = driver.x();
        pointer_y_ = driver.y();
        pointer_known_ = true;
    }

    // While a button that went down inside the range is held (a drag), the desktop pointer
    // is kept in the range, so that it cannot wander from the cursor, which the range
    // holds; it is free again once the buttons are up, the range is the whole screen, or
    // the screen closes. Confining it where the range has clamped the cursor brings the
    // pointer to the cursor. Applied at each input request, so that the two halves of a
    // range (services 8 and 7) reach the backend as one rectangle.
    void update_confinement() {
        PointerConfinement wanted;
        const bool narrowed = driver.x_min() > 0 || driver.y_min() > 0 ||
                              driver.x_max() < Framebuffer::kWidth - 1 ||
                              driver.y_max() < Framebuffer::kHeight - 1;
        if (open && backend && held_in_range_ && narrowed)
            wanted = {true, driver.x_min(), driver.y_min(), driver.x_max(), driver.y_max()};
        if (wanted == confinement_) return;
        confinement_ = wanted;
        backend->confine_pointer(wanted);
        if (wanted.on && (!pointer_known_ || pointer_x_ != driver.x() || pointer_y_ != driver.y()))
            warp_pointer();
    }

    void release_pointer() {
        held_in_range_ = false;
        update_confinement();
    }

    // A status query sees every mouse event; a release query sees the releases of its
    // button.
    void status_seen() {
        unseen_mouse_ = false;
        unseen_releases_ = 0;
    }
    void release_seen(int button) {
        if (button >= 0 && button < MouseDriver::kButtons) unseen_releases_ &= ~(1u << button);
    }

    // InputSink
    void key(uint8_t code) override { keys.push_back(code); }
    void mouse_move(int x, int y) override {
        driver.move(x, y);
        pointer_x_ = x;
        pointer_y_ = y;
        pointer_known_ = true;
        unseen_mouse_ = true;
    }
    void mouse_button(int button, bool down) override {
        const bool none_held = driver.status().buttons == 0;
        driver.button(button, down);
        if (down && none_held && driver.status().buttons != 0)
            held_in_range_ =
                !pointer_known_ || (pointer_x_ == driver.x() && pointer_y_ == driver.y());
        else if (driver.status().buttons == 0)
            held_in_range_ = false;
        if (down || button < 0 || button >= MouseDriver::kButtons)
            unseen_mouse_ = true;
        else
            unseen_releases_ |= 1u << button;
    }
    void quit() override { quit_ = true; }
    InputRequest request() const override { return request_; }
    bool all_read() const override {
        return keys.empty() && !unseen_mouse_ && unseen_releases_ == 0;
    }
    void end_of_script(const std::string& message, int status) override {
        end_status_ = status;
        end_message_ = message;
    }

  private:
    [[noreturn]] void finish(int status, const std::string& message) {
        close_graphics();
        if (!message.empty()) std::fprintf(stderr, "vortan: %s\n", message.c_str());
        std::exit(status);
    }

    bool presented = false;
    uint64_t presented_generation = 0;
    CursorState presented_cursor;
    InputRequest request_ = InputRequest::key_test;
    // The desktop pointer where the backend last reported or placed it (framebuffer
    // pixels, not clamped to the range); unknown until then.
    bool pointer_known_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;
    bool held_in_range_ = false; // the buttons went down with the pointer inside the range
    PointerConfinement confinement_;
    bool unseen_mouse_ = false;    // a move or press no status query has seen
    unsigned unseen_releases_ = 0; // bit b: a release of button b no query has seen
    bool quit_ = false;
    int end_status_ = -1;
    std::string end_message_;
};

Facade& facade() {
    static Facade f;
    return f;
}

} // namespace

void set_backend(std::unique_ptr<Backend> b) {
    Facade& f = facade();
    if (f.open) close_graphics();
    f.backend = std::move(b);
    f.start_afresh();
}

Backend* backend() {
    return facade().backend.get();
}

bool open_graphics(std::string& error) {
    Facade& f = facade();
    if (!f.backend) {
        error = "no backend chosen";
        return false;
    }
    if (f.open) return true;
    if (!f.backend->open(error)) return false;
    f.open = true;
    return true;
}

void close_graphics() {
    Facade& f = facade();
    if (!f.open) return;
    f.release_pointer();
    f.open = false;
    f.backend->close();
}

bool graphics_open() {
    return facade().open;
}

bool key_waiting() {
    Facade& f = facade();
    if (!f.backend) return false;
    if (!f.keys.empty()) {
        f.present_if_changed();
        return true;
    }
    f.serve(InputRequest::key_test);
    return !f.keys.empty();
}

int read_key() {
    Facade& f = facade();
    if (!f.backend) return keys::esc;
    while (f.keys.empty())
        f.serve(InputRequest::key_read);
    const uint8_t code = f.keys.front();
    f.keys.pop_front();
    return code;
}

void mouse_interrupt(const MouseRegs& in, MouseRegs& out) {
    Facade& f = facade();
    MouseDriver& m = f.driver;
    out = in;
    switch (in.ax) {
    case 0: {
        const int buttons = f.backend ? f.backend->mouse_buttons() : 0;
        m.reset();
        out.ax = buttons > 0 ? 0xFFFF : 0;
        out.bx = static_cast<uint16_t>(buttons > 0 ? buttons : 0);
        break;
    }
    case 1:
        m.show();
        break;
    case 2:
        m.hide();
        break;
    case 3: {
        if (f.backend) f.serve(InputRequest::mouse_query);
        const MouseDriver::Status s = m.status();
        f.status_seen();
        out.bx = s.buttons;
        out.cx = static_cast<uint16_t>(s.x);
        out.dx = static_cast<uint16_t>(s.y);
        break;
    }
    case 4:
        m.set_position(static_cast<int16_t>(in.cx), static_cast<int16_t>(in.dx));
        f.warp_pointer();
        break;
    case 6: {
        if (f.backend) f.serve(InputRequest::mouse_query);
        const MouseDriver::ReleaseData r = m.release_data(in.bx);
        f.release_seen(in.bx);
        out.bx = r.count;
        out.cx = static_cast<uint16_t>(r.x);
        out.dx = static_cast<uint16_t>(r.y);
        break;
    }
    case 7:
        m.set_horizontal_range(static_cast<int16_t>(in.cx), static_cast<int16_t>(in.dx));
        break;
    case 8:
        m.set_vertical_range(static_cast<int16_t>(in.cx), static_cast<int16_t>(in.dx));
        break;
    default:
        break;
    }
}

const MouseDriver& mouse_driver() {
    return facade().driver;
}

void bell() {
    Facade& f = facade();
    if (f.backend) f.backend->bell();
}

void attention() {
    Facade& f = facade();
    if (f.backend) f.backend->attention();
}

void set_state_writer(StateWriter writer) {
    facade().writer = writer;
}
StateWriter state_writer() {
    return facade().writer;
}

namespace {
SettleHook settle = nullptr;
}

void set_settle_hook(SettleHook hook) {
    settle = hook;
}

SettleHook settle_hook() {
    return settle;
}

} // namespace platform
