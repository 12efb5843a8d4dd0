// An open screen in the start-up text style, the whole screen as the viewport, and a
// scripted keyboard.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "device/graphics.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"
#include "state/design_state.h"
#include "support/program_state.h"
#include "support/scripted_keys.h"
#include "ui/window.h"

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        support::reset_program_state();
        keys = &support::install_scripted_keys();
        screen_init();
        setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
        setcolor(15);
    }
    void TearDown() override {
        EXPECT_EQ(keys->overruns(), 0) << "a widget asked for more keys than were scripted";
        support::reset_program_state();
    }

    // A screen rectangle, corners inclusive, absolute pixels, as rows of hex digits (one
    // per colour index), so that a failed comparison shows the two pictures.
    static std::string pixels(int x0, int y0, int x1, int y1) {
        std::string out;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                out += "0123456789abcdef"[platform::framebuffer().get(x, y) & 15];
            out += '\n';
        }
        return out;
    }
    static int count_colour(int x0, int y0, int x1, int y1, int colour) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += platform::framebuffer().get(x, y) == colour;
        return n;
    }
    // Draws text as the widgets do, one outtext call per piece: the stroked font places
    // each call at a whole pixel, so one call for the joined text may land differently.
    static void draw_pieces(int x, int y, std::initializer_list<const char*> pieces) {
        moveto(x, y);
        for (const char* piece : pieces)
            outtext(piece);
    }
    static void draw_chars(const char* text) {
        for (; *text; ++text) {
            const char one[] = {*text, '\0'};
            outtext(one);
        }
    }
    static void fill(int x0, int y0, int x1, int y1, int colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                putpixel(x, y, colour);
    }

    support::ScriptedKeys* keys = nullptr;
    window_type w;
};
