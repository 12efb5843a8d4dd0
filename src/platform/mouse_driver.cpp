#include "platform/mouse_driver.h"

#include <algorithm>
#include <utility>

#include "platform/framebuffer.h"

namespace platform {

namespace {

constexpr int kLowestLevel = -32768; // the driver's level is a 16-bit counter

// A range given reversed is swapped; both ends stay on the screen so that the cursor
// can never be placed off it.
void set_range(int a, int b, int screen_max, int& lo, int& hi) {
    if (a > b) std::swap(a, b);
    lo = std::clamp(a, 0, screen_max);
    hi = std::clamp(b, 0, screen_max);
}

} // namespace

void MouseDriver::reset() {
    level_ = -1;
    x_min_ = 0;
    x_max_ = Framebuffer::kWidth - 1;
    y_min_ = 0;
    y_max_ = Framebuffer::kHeight - 1;
    x_ = Framebuffer::kWidth / 2;
    y_ = Framebuffer::kHeight / 2;
    for (auto& r : releases_)
        r = ReleaseData{};
}

void MouseDriver::show() {
    if (level_ < 0) ++level_;
}

void MouseDriver::hide() {
    if (level_ > kLowestLevel) --level_;
}

MouseDriver::Status MouseDriver::status() const {
    return Status{held_, x_, y_};
}

void MouseDriver::set_position(int x, int y) {
    x_ = x;
    y_ = y;
    clamp_position();
}

MouseDriver::ReleaseData MouseDriver::release_data(int button) {
    if (button < 0 || button >= kButtons) return ReleaseData{};
    const ReleaseData out = releases_[button];
    releases_[button].count = 0;
    return out;
}

void MouseDriver::set_horizontal_range(int a, int b) {
    set_range(a, b, Framebuffer::kWidth - 1, x_min_, x_max_);
    clamp_position();
}

void MouseDriver::set_vertical_range(int a, int b) {
    set_range(a, b, Framebuffer::kHeight - 1, y_min_, y_max_);
    clamp_position();
}

void MouseDriver::move(int x, int y) {
    set_position(x, y);
}

void MouseDriver::button(int button, bool down) {
    if (button < 0 || button >= kButtons) return;
    const auto bit = static_cast<uint16_t>(1u << button);
    if (down) {
        held_ |= bit;
        return;
    }
    if ((held_ & bit) == 0) return;
    held_ &= static_cast<uint16_t>(~bit);
    ReleaseData& r = releases_[button];
    if (r.count < 0xFFFF) ++r.count;
    r.x = x_;
    r.y = y_;
}

void MouseDriver::clamp_position() {
    x_ = std::clamp(x_, x_min_, x_max_);
    y_ = std::clamp(y_, y_min_, y_max_);
}

} // namespace platform
