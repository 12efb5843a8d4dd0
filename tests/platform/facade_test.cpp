// The facade's input requests: present only what changed, wait briefly when idle, and
// leave queued keys to the program.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/platform.h"

namespace {

// Stands in for the display and keyboard so the tests can check when the facade pumps and
// presents. It draws nothing and never sleeps: it logs each requested wait and each cursor state,
// and hands the queued bytes to the sink. The fixture installs a new one per test, drives the
// facade through key and mouse requests, then reads the logs back.
class CountingBackend : public platform::Backend {
  public:
    std::vector<int> waits; // wait_ms of every pump
    std::vector<platform::CursorState> presents;
    std::vector<uint8_t> keys_to_give;

    bool open(std::string&) override { return true; }
    void close() override {}
    void pump(platform::InputSink& sink, int wait_ms) override {
        waits.push_back(wait_ms);
        for (uint8_t k : keys_to_give)
            sink.key(k);
        // Emptied so that each byte is delivered once; a later pump adds nothing unless the test
        // refills the list.
        keys_to_give.clear();
    }
    void present(const platform::Framebuffer&, const platform::CursorState& c) override {
        presents.push_back(c);
    }
    void bell() override {}
};

class FacadeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto b = std::make_unique<CountingBackend>();
        // The raw pointer is taken before the move, since ownership passes to the platform; it
        // serves only until another backend is set.
        backend = b.get();
        platform::set_backend(std::move(b));
        std::string error;
        ASSERT_TRUE(platform::open_graphics(error));
    }
    // Results in out are dropped, so effects show only in the backend's logs.
    static void service(uint16_t ax, int cx = 0, int dx = 0) {
        platform::MouseRegs in, out;
        in.ax = ax;
        in.cx = static_cast<uint16_t>(cx);
        in.dx = static_cast<uint16_t>(dx);
        platform::mouse_interrupt(in, out);
    }
    CountingBackend* backend = nullptr;
};

TEST_F(FacadeTest, PresentsOnlyWhenThePictureOrTheCursorChanged) {
    EXPECT_FALSE(platform::key_waiting());
    EXPECT_EQ(backend->presents.size(), 1u); // the first request shows the picture
    service(3);
    EXPECT_FALSE(platform::key_waiting());
    EXPECT_EQ(backend->presents.size(), 1u); // nothing changed

    // Two writes before one request lead to a single present, not two.
    platform::framebuffer().set(5, 5, 9);
    platform::framebuffer().set(5, 5, 0);
    EXPECT_FALSE(platform::key_waiting());
    EXPECT_EQ(backend->presents.size(), 2u);

    // Neither call presents by itself; the next request shows their combined result.
    service(0); // reset: hidden, at the centre
    service(1); // shown
    EXPECT_FALSE(platform::key_waiting());
    ASSERT_EQ(backend->presents.size(), 3u);
    EXPECT_EQ(backend->presents.back(), (platform::CursorState{true, 320, 240}));
    service(4, 10, 20); // moved
    service(3);
    ASSERT_EQ(backend->presents.size(), 4u);
    EXPECT_EQ(backend->presents.back(), (platform::CursorState{true, 10, 20}));
    service(2); // hidden
    service(3);
    EXPECT_FALSE(backend->presents.back().visible);

    platform::close_graphics();
    // The write leaves a change pending, so the unchanged count below comes from the closing and
    // not from an idle picture.
    platform::framebuffer().set(6, 6, 9);
    const size_t before = backend->presents.size();
    platform::key_waiting();
    EXPECT_EQ(backend->presents.size(), before); // nothing is shown once closed
    // The framebuffer outlives the test, so the pixel is wiped for later ones.
    platform::framebuffer().clear();
}

TEST_F(FacadeTest, IdleRequestsWaitBrieflyAndQueuedKeysAreNotPumped) {
    EXPECT_FALSE(platform::key_waiting());
    service(3);
    service(6);
    service(1); // show, hide, position and range do not pump
    service(4, 1, 1);
    // One pump each from the key request and services 3 and 6.
    ASSERT_EQ(backend->waits.size(), 3u);
    for (int w : backend->waits) {
        EXPECT_GE(w, 10);
        EXPECT_LE(w, 16);
    }
    backend->keys_to_give = {0, 59};
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_TRUE(platform::key_waiting()); // answered from the queue
    // A zero byte is an ordinary queued key, not a sign of an empty queue.
    EXPECT_EQ(platform::read_key(), 0);
    EXPECT_EQ(platform::read_key(), 59);
    // Three earlier pumps plus the one that fetched both keys; the second request and the reads
    // added none.
    EXPECT_EQ(backend->waits.size(), 4u);
}

TEST(FacadeWithoutBackend, AsksNothingAndReadsEsc) {
    platform::set_backend(nullptr);
    std::string error;
    EXPECT_FALSE(platform::open_graphics(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::key_waiting());
    // With no backend the read returns at once instead of waiting for a key.
    EXPECT_EQ(platform::read_key(), 27);
    platform::MouseRegs in, out;
    platform::mouse_interrupt(in, out);
    EXPECT_EQ(out.ax, 0); // no mouse
}

} // namespace
