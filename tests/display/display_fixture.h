// The device on a cleared framebuffer in the start-up text style, no window open, the
// design state at load, and the mouse driver as after a reset.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/graphics.h"
#include "display/plot_type.h"
#include "numeric/arithmetic_traps.h"
#include "platform/framebuffer.h"
#include "platform/platform.h"
#include "state/design_state.h"
#include "support/program_state.h"

namespace plot_test {

// A screen rectangle, absolute pixels, corners inclusive.
struct Rect {
    int x0, y0, x1, y1;
};

inline uint8_t pixel(int x, int y) {
    return platform::framebuffer().get(x, y);
}

inline std::vector<uint8_t> pixels(Rect r) {
    std::vector<uint8_t> out;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            out.push_back(pixel(x, y));
    return out;
}

inline int count_colour(Rect r, int colour) {
    int n = 0;
    for (uint8_t p : pixels(r))
        n += p == colour;
    return n;
}

inline int count_lit(Rect r) {
    int n = 0;
    for (uint8_t p : pixels(r))
        n += p != 0;
    return n;
}

// What `text` looks like drawn with outtextxy at (x, y) in the current style, over the
// rectangle `r` of an otherwise empty screen. The screen is cleared afterwards.
inline std::vector<uint8_t> rendering_of(const std::string& text, int x, int y, Rect r) {
    platform::framebuffer().clear();
    outtextxy(x, y, text.c_str());
    std::vector<uint8_t> out = pixels(r);
    platform::framebuffer().clear();
    return out;
}

// A golden picture as text: a comment line with the size, then one row per line, one
// hexadecimal colour digit per pixel.
inline std::string golden_text(Rect r) {
    std::string out = "# " + std::to_string(r.x1 - r.x0 + 1) + " x " +
                      std::to_string(r.y1 - r.y0 + 1) + " colour indices\n";
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x)
            out += "0123456789abcdef"[pixel(x, y) & 15];
        out += '\n';
    }
    return out;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// 1-based; 0 when the texts agree.
inline int first_differing_line(const std::string& a, const std::string& b) {
    int line = 1;
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) return line;
        line += a[i] == '\n';
    }
    return 0;
}

// The start-up text style: the triplex font, horizontal, at half size.
inline void select_startup_style() {
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
}

// Traps the arithmetic faults the program traps, for the lifetime of the guard.
class FpTraps {
  public:
    FpTraps() { enable_arithmetic_traps(); }
    ~FpTraps() { mask_arithmetic_traps(); }
    FpTraps(const FpTraps&) = delete;
    FpTraps& operator=(const FpTraps&) = delete;
};

class PlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        support::reset_program_state();
        setfillstyle(SOLID_FILL, 0);
        select_startup_style();
        ds.XMAX = static_cast<int16_t>(getmaxx());
        ds.YMAX = static_cast<int16_t>(getmaxy());
        ds.ANT_FONT_HEIGHT = static_cast<int16_t>(textheight("H") + 2);
        ds.cursize = static_cast<int16_t>(textwidth("_"));
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    }
    void TearDown() override { support::reset_program_state(); }
};

// The Gregorian start-up design, solved.
inline void set_gregorian_design() {
    ds.d = 100;
    ds.vs = 15;
    ds.sigma = 1;
    ds.Do = 61.8128f;
    ds.focus_len = 57.1432f;
    ds.beta = 0.0899866f;
    ds.angle_e = -1.54892f;
    ds.thetao = -0.991595f;
    ds.angle_b = -0.205991f;
    ds.e = 0.570083f;
    ds.alpha = -0.325942f;
    ds.c = 13.9558f;
    ds.dc = 14.000f;
    ds.L = 67.000f;
    ds.thetae = 0.244346f;
    ds.taper = 10;
    ds.exponent = 38.180f;
    ds.horn_d = 5.6061f;
    ds.horn_l = 19.543f;
    ds.elevat = 0;
    ds.phi = 1.5707964f;
}

// The Cassegrain design of the same inputs.
inline void set_cassegrain_design() {
    set_gregorian_design();
    ds.Do = 81.3608f;
    ds.focus_len = 72.0150f;
    ds.beta = 0.153281f;
    ds.angle_e = -1.47885f;
    ds.thetao = -1.02840f;
    ds.angle_b = -0.428784f;
    ds.e = 2.02275f;
    ds.alpha = 0.446354f;
    ds.c = 9.99281f;
    ds.sigma = -1;
}

// The antenna window as the start-up frames it.
inline void frame_antenna_window() {
    screen.frame(Xmin_ANT, Ymin_ANT, Xmax_ANT, Ymax_ANT);
    screen.assign_info(200, 250, 30, 30, 1, 1);
    screen.grid_mode = NO_LINE;
}

} // namespace plot_test
