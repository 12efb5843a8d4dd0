// Replay scripts: parser errors with their line numbers, and the pacing of events
// against the program's input requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/backends/headless/replay_script.h"
#include "platform/platform.h"

namespace {

using platform::backends::headless::make_replay_backend;
using platform::backends::headless::make_replay_backend_from_text;
using platform::backends::headless::parse_replay_script;
using platform::backends::headless::ReplayStep;

TEST(ReplayScript, ParsesEveryCommand) {
    const std::string text = "# a comment line\n"
                             "\n"
                             "key 65\n"
                             "key ^q   # Ctrl-Q\n"
                             "key esc\r\n"
                             "ext 59\n"
                             "type a b#\n"
                             "mouse 639 479\n"
                             "down\n"
                             "up right\n"
                             "wait 3\n"
                             "snap out.bmp\n"
                             "state st.txt\n";
    std::vector<ReplayStep> steps;
    std::string error;
    ASSERT_TRUE(parse_replay_script(text, "s", steps, error)) << error;
    using K = ReplayStep::Kind;
    ASSERT_EQ(steps.size(), 14u);
    EXPECT_EQ(steps[0].keys, std::vector<uint8_t>{65});
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].keys, std::vector<uint8_t>{17});
    EXPECT_EQ(steps[2].keys, std::vector<uint8_t>{27});
    EXPECT_EQ(steps[3].keys, (std::vector<uint8_t>{0, 59}));
    // "type a b#": four keys, the inner blank and the '#' inside a word included
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(steps[4 + i].keys.at(0), "a b#"[i]);
    EXPECT_EQ(steps[8].kind, K::mouse_move);
    EXPECT_EQ(steps[8].x, 639);
    EXPECT_EQ(steps[8].y, 479);
    EXPECT_EQ(steps[9].kind, K::button);
    EXPECT_TRUE(steps[9].down);
    EXPECT_EQ(steps[9].button, 0);
    EXPECT_FALSE(steps[10].down);
    EXPECT_EQ(steps[10].button, 1);
    EXPECT_EQ(steps[11].count, 3);
    EXPECT_EQ(steps[12].file, "out.bmp");
    EXPECT_EQ(steps[13].kind, K::state);
    EXPECT_EQ(steps[13].line, 13);
}

TEST(ReplayScript, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"key 65\nkye 3\n", "s.replay:2: unknown command 'kye'"},
        {"\n# c\nkey 256\n", "s.replay:3: bad key '256'"},
        {"key\n", "s.replay:1: expected 'key"},
        {"key ^1\n", "s.replay:1: bad key '^1'"},
        {"key 6x\n", "s.replay:1: bad key '6x'"},
        {"ext -1\n", "s.replay:1: bad extended key '-1'"},
        {"type\n", "s.replay:1: expected 'type TEXT'"},
        {"mouse 640 0\n", "s.replay:1: mouse position must be a screen pixel"},
        {"mouse 10\n", "s.replay:1: expected 'mouse X Y'"},
        {"down both\n", "s.replay:1: unknown button 'both'"},
        {"up left right\n", "s.replay:1: expected 'up [left|right|middle]'"},
        {"wait 0\n", "s.replay:1: bad wait count '0'"},
        {"snap\n", "s.replay:1: expected 'snap FILE.bmp'"},
        {"state a b\n", "s.replay:1: expected 'state FILE'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(make_replay_backend_from_text(c.text, "s.replay", error), nullptr) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ReplayScript, UnreadableFileIsReported) {
    std::string error;
    EXPECT_EQ(make_replay_backend("/nonexistent/x.replay", error), nullptr);
    EXPECT_EQ(error.rfind("/nonexistent/x.replay: cannot read", 0), 0u) << error;
}

class ReplayPacing : public ::testing::Test {
  protected:
    void start(const std::string& text) {
        std::string error;
        auto b = make_replay_backend_from_text(text, "t", error);
        ASSERT_NE(b, nullptr) << error;
        platform::set_backend(std::move(b));
        ASSERT_TRUE(platform::open_graphics(error));
        platform::MouseRegs in, out;
        platform::mouse_interrupt(in, out); // reset
    }
    static platform::MouseRegs status() { return query(3, 0); }
    static platform::MouseRegs released(uint16_t button = 0) { return query(6, button); }
    static platform::MouseRegs query(uint16_t ax, uint16_t bx) {
        platform::MouseRegs in, out;
        in.ax = ax;
        in.bx = bx;
        platform::mouse_interrupt(in, out);
        return out;
    }
};

// The polling loop's order (status, release data, key test) against a click and drag.
TEST_F(ReplayPacing, EveryMouseEventIsSeenBeforeTheNextApplies) {
    start("mouse 100 50\ndown\nmouse 120 60\nup\nkey esc\n");
    // pass 1: the move is seen by the status query
    EXPECT_EQ(status().cx, 100);
    EXPECT_EQ(released().bx, 0); // the press arrives, unseen by a release query
    EXPECT_FALSE(platform::key_waiting());
    // pass 2: the press, still at the first position
    platform::MouseRegs s = status();
    EXPECT_EQ(s.bx, 1);
    EXPECT_EQ(s.cx, 100);
    EXPECT_EQ(released().bx, 0); // the second move arrives
    EXPECT_FALSE(platform::key_waiting());
    // pass 3: the drag's move, then the release, seen by the release query
    s = status();
    EXPECT_EQ(s.bx, 1);
    EXPECT_EQ(s.cx, 120);
    platform::MouseRegs r = released();
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 120);
    EXPECT_EQ(r.dx, 60);
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), 27);
}

TEST_F(ReplayPacing, KeysWaitUntilReadAndExtendedKeysArriveWhole) {
    start("ext 72\nkey 13\nwait 2\ntype ab\n");
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(status().cx, 320); // a query while a key is unread delivers nothing new
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), 0);
    EXPECT_EQ(platform::read_key(), 72);
    EXPECT_EQ(platform::read_key(), 13);
    EXPECT_FALSE(platform::key_waiting()); // wait 2: two empty requests
    EXPECT_FALSE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), 'a');
    EXPECT_EQ(platform::read_key(), 'b');
}

// A key read that would block takes the next line even past an unseen mouse event.
TEST_F(ReplayPacing, BlockingKeyReadGoesPastUnseenMouseEvents) {
    start("mouse 5 6\nkey 32\n");
    EXPECT_FALSE(platform::key_waiting()); // the move arrives, unseen
    EXPECT_FALSE(platform::key_waiting()); // held back: the move is unseen
    EXPECT_EQ(platform::read_key(), 32);
    EXPECT_EQ(status().cx, 5);
}

TEST_F(ReplayPacing, RunningPastTheLastLineEndsWithStatus3) {
    start("key 65\n");
    EXPECT_EQ(platform::read_key(), 65);
    EXPECT_EXIT(platform::key_waiting(), ::testing::ExitedWithCode(3),
                "replay ended before the program quit");
}

TEST_F(ReplayPacing, SnapAndStateActWhenReached) {
    const std::string dir = ::testing::TempDir();
    const std::string bmp = dir + "/replay_snap.bmp";
    const std::string st = dir + "/replay_state.txt";
    std::remove(bmp.c_str());
    std::remove(st.c_str());
    platform::set_state_writer([](std::FILE* f) { std::fputs("d = 100\n", f); });
    start("key 65\nsnap " + bmp + "\nstate " + st + "\nkey 66\n");
    platform::framebuffer().set(0, 479, 12);
    EXPECT_EQ(platform::read_key(), 65);
    EXPECT_FALSE(std::ifstream(bmp).good()); // not yet: 65 was read only now
    EXPECT_EQ(platform::read_key(), 66);

    std::ifstream b(bmp, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(b)), {});
    ASSERT_EQ(bytes.size(), 153718u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // bottom-up rows: the first pixel data byte holds (0, 479) in its high nibble
    EXPECT_EQ(static_cast<uint8_t>(bytes[118]) >> 4, 12);
    std::ifstream s(st);
    const std::string state((std::istreambuf_iterator<char>(s)), {});
    EXPECT_EQ(state, "d = 100\n");
    platform::framebuffer().clear();
    platform::set_state_writer(nullptr);
}

TEST_F(ReplayPacing, AFailedSnapEndsTheRun) {
    start("snap /nonexistent/dir/x.bmp\nkey 65\n");
    EXPECT_EXIT(platform::key_waiting(), ::testing::ExitedWithCode(3),
                "t:1: cannot write /nonexistent/dir/x.bmp");
}

// The desktop's attention, asked for after a bell that must not go unheard, is counted
// by the headless backend, which draws nothing for it and moves no script step.
TEST_F(ReplayPacing, AttentionIsCountedWithoutAPictureOrAnEvent) {
    start("key 65\n");
    const uint64_t generation = platform::framebuffer().generation;
    platform::attention();
    platform::attention();
    EXPECT_EQ(platform::backends::headless::attention_requests(platform::backend()), 2);
    EXPECT_EQ(platform::framebuffer().generation, generation);
    EXPECT_EQ(platform::read_key(), 65);
}

} // namespace
