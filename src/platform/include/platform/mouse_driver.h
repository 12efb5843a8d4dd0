// The mouse driver behind service 33h: position, buttons, release counts, the cursor's
// visibility level and the range the cursor is confined to. No window system here; the
// backend's pointer events arrive through move() and button().
//
// Press and release bookkeeping, per button b (0 left, 1 right, 2 middle):
//
//   event or query        | b held | releases[b]          | last release of b
//   ----------------------+--------+----------------------+-------------------
//   press, b up           | set    | -                    | -
//   press, b already held | -      | -                    | -
//   release, b held       | clear  | +1 (stops at FFFFh)  | current position
//   release, b up         | -      | -                    | -
//   service 6 for b       | -      | reported, then 0     | reported, kept
//   service 0 (reset)     | -      | 0                    | (0, 0)
//
// A button that is physically held stays held across a reset.
#pragma once

#include <cstdint>

namespace platform {

class MouseDriver {
  public:
    static constexpr int kButtons = 3;

    struct Status {
        uint16_t buttons = 0; // 1 left, 2 right, 4 middle
        int x = 0, y = 0;
    };
    struct ReleaseData {
        uint16_t count = 0;
        int x = 0, y = 0; // where the last release happened
    };

    MouseDriver() { reset(); }

    // Service 0: cursor hidden (level -1), range the whole screen, position the centre,
    // release counts cleared.
    void reset();
    void show();                             // service 1
    void hide();                             // service 2
    Status status() const;                   // service 3
    void set_position(int x, int y);         // service 4, clamped to the range
    ReleaseData release_data(int button);    // service 6; count cleared
    void set_horizontal_range(int a, int b); // service 7
    void set_vertical_range(int a, int b);   // service 8

    // Pointer events from the backend, in framebuffer pixels.
    void move(int x, int y);
    void button(int button, bool down);

    int level() const { return level_; }
    bool cursor_visible() const { return level_ == 0; }
    int x() const { return x_; }
    int y() const { return y_; }
    int x_min() const { return x_min_; }
    int x_max() const { return x_max_; }
    int y_min() const { return y_min_; }
    int y_max() const { return y_max_; }

  private:
    void clamp_position();

    int level_ = -1;
    int x_ = 0, y_ = 0;
    int x_min_ = 0, x_max_ = 0, y_min_ = 0, y_max_ = 0;
    uint16_t held_ = 0;
    ReleaseData releases_[kButtons] = {};
};

} // namespace platform
