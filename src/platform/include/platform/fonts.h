// The two fonts of the graphics device, generated at build time from Debian's font
// packages (see fontgen/): the IBM PC 8 x 8 bitmap glyphs and the Hershey Roman Triplex
// stroke font.
#pragma once

#include <cstdint>

namespace platform::fonts {

// The 256 code page 437 characters, 8 rows each, top row first; bit 7 is the leftmost
// pixel. Character 219 is the full block.
extern const uint8_t pc8x8[256][8];

// One stroke vertex in Hershey units, y downwards, x from the glyph's centre line.
// A vertex with x == kPenUp lifts the pen: the next vertex starts a new stroke.
struct StrokePoint {
    int8_t x = 0;
    int8_t y = 0;
};
constexpr int8_t kPenUp = -128;

// A stroke glyph: left and right bearing (the advance is right - left) and its run of
// vertices in triplex_points.
struct StrokeGlyph {
    int8_t left = 0;
    int8_t right = 0;
    uint16_t first = 0;
    uint16_t count = 0;
};

// ASCII 32..127 in order.
extern const StrokeGlyph triplex_glyphs[96];
extern const StrokePoint triplex_points[];
extern const int triplex_point_count;

// Vertical extent of the triplex font in Hershey units: the top of the capitals, the
// baseline, and the lowest descender.
constexpr int kTriplexCapTop = -12;
constexpr int kTriplexBaseline = 9;
constexpr int kTriplexDescender = 16;

// The stroke glyph of a character, or nullptr when the font has none.
inline const StrokeGlyph* triplex_glyph(unsigned char c) {
    return c >= 32 && c < 128 ? &triplex_glyphs[c - 32] : nullptr;
}

} // namespace platform::fonts
