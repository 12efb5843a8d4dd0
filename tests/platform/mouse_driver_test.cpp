// The mouse driver through service 33h: visibility nesting, range and clamping, and the
// press/release bookkeeping of the table in mouse_driver.h.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/platform.h"

namespace {

// A pointer whose events the test queues; the next status or release query delivers them.
class PointerBackend : public platform::Backend {
  public:
    explicit PointerBackend(int buttons = 3) : buttons_(buttons) {}
    bool open(std::string&) override { return true; }
    void close() override {}
    void pump(platform::InputSink& sink, int) override {
        for (const Event& e : events_) {
            if (e.button < 0)
                sink.mouse_move(e.x, e.y);
            else
                sink.mouse_button(e.button, e.down);
        }
        events_.clear();
    }
    void present(const platform::Framebuffer&, const platform::CursorState&) override {}
    void bell() override {}
    int mouse_buttons() const override { return buttons_; }

    void move(int x, int y) { events_.push_back({-1, false, x, y}); }
    void button(int b, bool down) { events_.push_back({b, down, 0, 0}); }

  private:
    struct Event {
        int button; // -1: a move
        bool down;
        int x, y;
    };
    std::vector<Event> events_;
    int buttons_;
};

platform::MouseRegs call(uint16_t ax, uint16_t bx = 0, int cx = 0, int dx = 0) {
    platform::MouseRegs in, out;
    in.ax = ax;
    in.bx = bx;
    in.cx = static_cast<uint16_t>(cx);
    in.dx = static_cast<uint16_t>(dx);
    platform::mouse_interrupt(in, out);
    return out;
}

class MouseDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto b = std::make_unique<PointerBackend>();
        pointer = b.get();
        platform::set_backend(std::move(b));
        ASSERT_EQ(call(0).ax, 0xFFFF);
    }
    PointerBackend* pointer = nullptr;
};

TEST_F(MouseDriverTest, ResetReportsButtonsCentresAndHides) {
    const platform::MouseRegs r = call(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
    const platform::MouseRegs s = call(3);
    EXPECT_EQ(s.bx, 0);
    EXPECT_EQ(s.cx, 320);
    EXPECT_EQ(s.dx, 240);
    EXPECT_EQ(platform::mouse_driver().level(), -1);
    EXPECT_FALSE(platform::mouse_driver().cursor_visible());
}

TEST_F(MouseDriverTest, NoPointingDeviceMeansNoMouse) {
    platform::set_backend(std::make_unique<PointerBackend>(0));
    const platform::MouseRegs r = call(0);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx, 0);
}

TEST_F(MouseDriverTest, VisibilityLevelNests) {
    // level after each call, starting from the reset's -1
    struct Step {
        bool show;
        int level;
    };
    const Step steps[] = {
        {true, 0},   {true, 0}, // show never raises above 0
        {false, -1}, {false, -2}, {true, -1}, {true, 0}, {false, -1},
    };
    for (const Step& s : steps) {
        call(s.show ? 1 : 2);
        EXPECT_EQ(platform::mouse_driver().level(), s.level);
        EXPECT_EQ(platform::mouse_driver().cursor_visible(), s.level == 0);
    }
}

TEST_F(MouseDriverTest, RangeClampsAtOnceAndSwapsReversedLimits) {
    call(4, 0, 600, 400);
    call(7, 0, 100, 300); // position clamped at once
    call(8, 0, 50, 200);
    platform::MouseRegs s = call(3);
    EXPECT_EQ(s.cx, 300);
    EXPECT_EQ(s.dx, 200);

    call(4, 0, 10, 10); // service 4 is clamped too
    s = call(3);
    EXPECT_EQ(s.cx, 100);
    EXPECT_EQ(s.dx, 50);

    pointer->move(700, -5); // pointer events as well
    s = call(3);
    EXPECT_EQ(s.cx, 300);
    EXPECT_EQ(s.dx, 50);

    call(7, 0, 250, 150); // reversed: 150..250
    call(8, 0, 90, 80);   // reversed: 80..90
    EXPECT_EQ(platform::mouse_driver().x_min(), 150);
    EXPECT_EQ(platform::mouse_driver().x_max(), 250);
    EXPECT_EQ(platform::mouse_driver().y_min(), 80);
    EXPECT_EQ(platform::mouse_driver().y_max(), 90);
    s = call(3);
    EXPECT_EQ(s.cx, 250);
    EXPECT_EQ(s.dx, 80);

    // Limits off the screen are held to it, so the cursor never leaves the screen.
    call(7, 0, -40, 900);
    call(8, 0, 0xFFF0, 2000); // -16 as a 16-bit register
    call(4, 0, -3, 1000);
    s = call(3);
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(s.dx, 479);

    call(0); // reset: the whole screen again, the centre
    EXPECT_EQ(platform::mouse_driver().x_max(), 639);
    EXPECT_EQ(platform::mouse_driver().y_max(), 479);
    s = call(3);
    EXPECT_EQ(s.cx, 320);
}

// The bookkeeping table of mouse_driver.h, row by row: an event (or a query), then what
// status and release data must show.
TEST_F(MouseDriverTest, PressReleaseBookkeepingTable) {
    enum Op { press, release, move, query6, reset };
    struct Row {
        Op op;
        int button; // 0 left, 1 right, 2 middle
        int x, y;   // for move
        uint16_t buttons_after;
        int count;  // query6: count reported (-1: not a query)
        int rx, ry; // query6: last release position
    };
    const std::vector<Row> rows = {
        {move, 0, 10, 20, 0, -1, 0, 0},
        {query6, 0, 0, 0, 0, 0, 0, 0}, // nothing released yet
        {press, 0, 0, 0, 1, -1, 0, 0}, // press, b up: set
        {press, 0, 0, 0, 1, -1, 0, 0}, // press, b held: nothing
        {move, 0, 30, 40, 1, -1, 0, 0},
        {release, 0, 0, 0, 0, -1, 0, 0}, // release, b held: count 1 at (30, 40)
        {release, 0, 0, 0, 0, -1, 0, 0}, // release, b up: nothing
        {press, 1, 0, 0, 2, -1, 0, 0},   // right held
        {press, 0, 0, 0, 3, -1, 0, 0},   // left and right
        {move, 0, 50, 60, 3, -1, 0, 0},
        {release, 0, 0, 0, 2, -1, 0, 0}, // count 2 at (50, 60)
        {query6, 1, 0, 0, 2, 0, 0, 0},   // right: none yet
        {query6, 0, 0, 0, 2, 2, 50, 60}, // reported, then cleared
        {query6, 0, 0, 0, 2, 0, 50, 60}, // position kept
        {press, 2, 0, 0, 6, -1, 0, 0},
        {release, 2, 0, 0, 2, -1, 0, 0},
        {query6, 2, 0, 0, 2, 1, 50, 60}, // middle
        {release, 1, 0, 0, 0, -1, 0, 0},
        {press, 0, 0, 0, 1, -1, 0, 0},
        {reset, 0, 0, 0, 1, -1, 0, 0},   // a held button stays held
        {query6, 1, 0, 0, 1, 0, 0, 0},   // counts and positions cleared
        {release, 0, 0, 0, 0, -1, 0, 0}, // at the centre after the reset
        {query6, 0, 0, 0, 0, 1, 320, 240},
        {query6, 7, 0, 0, 0, 0, 0, 0}, // no such button
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(n++));
        switch (r.op) {
        case press:
        case release:
            pointer->button(r.button, r.op == press);
            break;
        case move:
            pointer->move(r.x, r.y);
            break;
        case reset:
            call(0);
            break;
        case query6: {
            const platform::MouseRegs q = call(6, static_cast<uint16_t>(r.button));
            EXPECT_EQ(q.bx, r.count);
            EXPECT_EQ(q.cx, r.rx);
            EXPECT_EQ(q.dx, r.ry);
            break;
        }
        }
        EXPECT_EQ(call(3).bx, r.buttons_after);
    }
}

TEST_F(MouseDriverTest, ReleaseCountStopsAtItsLargestValue) {
    for (int i = 0; i < 0x10005; ++i) {
        pointer->button(0, true);
        pointer->button(0, false);
    }
    EXPECT_EQ(call(6, 0).bx, 0xFFFF);
    EXPECT_EQ(call(6, 0).bx, 0);
}

} // namespace
