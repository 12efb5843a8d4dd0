// An open screen in the start-up text style, the whole screen as the viewport, and a
// scripted keyboard.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "design/design_state.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"
#include "support/scripted_keys.h"
#include "ui/graphics.h"
#include "ui/window.h"

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::testing::internal::CaptureStdout();
        reset_design_state();
        keys = &support::install_scripted_keys();
        screen_init();
        setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
        setcolor(15);
    }
    void TearDown() override {
        EXPECT_EQ(keys->overruns(), 0) << "a widget asked for more keys than were scripted";
        closegraph();
        stdout_so_far_ += ::testing::internal::GetCapturedStdout();
        const std::string& out = stdout_so_far_;
        // Every bell is both the byte on standard output and the backend's tone.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), keys->bells());
    }

    // Standard output written since the last call (or since the test began).
    std::string take_stdout() {
        std::string out = ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        stdout_so_far_ += out;
        return out;
    }

    // Colour indices of a screen rectangle, corners inclusive, absolute pixels.
    static std::vector<uint8_t> pixels(int x0, int y0, int x1, int y1) {
        std::vector<uint8_t> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                out.push_back(platform::framebuffer().get(x, y));
        return out;
    }
    static int count_colour(int x0, int y0, int x1, int y1, int colour) {
        int n = 0;
        for (uint8_t p : pixels(x0, y0, x1, y1))
            n += p == colour;
        return n;
    }
    static void fill(int x0, int y0, int x1, int y1, int colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                putpixel(x, y, colour);
    }

    support::ScriptedKeys* keys = nullptr;
    window_type w;

  private:
    std::string stdout_so_far_;
};
