// A test backend that types a fixed script of console key bytes and counts the bells and
// the requests for the desktop's attention.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/backend.h"

namespace support {

class ScriptedKeys : public platform::Backend {
  public:
    // Key bytes in the order they are typed; an extended key is 0 then its second code.
    void type(std::initializer_list<int> codes);
    void type(const std::string& text);
    // Runs just before each scripted key is handed over, i.e. while the program waits
    // for it: a test can look at the screen at that moment or change it.
    void on_each_key(std::function<void(int code)> hook) { hook_ = std::move(hook); }
    // The next open() fails with this text.
    void fail_open(std::string error) { open_error_ = std::move(error); }
    // 0: no pointing device, so the mouse reset reports no mouse.
    void set_mouse_buttons(int buttons) { mouse_buttons_ = buttons; }

    int bells() const { return bells_; }
    int attention_requests() const { return attention_requests_; }
    // Key reads that found the script empty (each answered with Return, so that a widget
    // waiting for more ends instead of hanging the test).
    int overruns() const { return overruns_; }
    size_t unread() const { return script_.size(); }

    bool open(std::string& error) override;
    void close() override {}
    void pump(platform::InputSink& sink, int wait_ms) override;
    void present(const platform::Framebuffer&, const platform::CursorState&) override {}
    void bell() override { ++bells_; }
    void attention() override { ++attention_requests_; }
    int mouse_buttons() const override { return mouse_buttons_; }

  private:
    std::deque<uint8_t> script_;
    std::function<void(int)> hook_;
    std::string open_error_;
    int mouse_buttons_ = 3;
    int bells_ = 0;
    int attention_requests_ = 0;
    int overruns_ = 0;
};

// Makes a fresh ScriptedKeys the platform's backend; the platform owns it.
ScriptedKeys& install_scripted_keys();

} // namespace support
