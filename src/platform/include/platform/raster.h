// Drawing primitives into the framebuffer, each limited to a clip rectangle.
//
// Coordinates are framebuffer pixels as 64-bit integers, so that a viewport offset added
// to any int coordinate cannot overflow; the clip rectangle (corners inclusive) must lie
// on the screen. Pixels are replaced, never combined.
#pragma once

#include <cstdint>

#include "platform/framebuffer.h"

namespace platform::raster {

struct ClipRect {
    int left = 0;
    int top = 0;
    int right = Framebuffer::kWidth - 1;
    int bottom = Framebuffer::kHeight - 1;
};

// The whole screen.
constexpr ClipRect kScreen{};

// Intersection with the screen; left > right (or top > bottom) when nothing remains.
ClipRect clip_to_screen(int64_t left, int64_t top, int64_t right, int64_t bottom);

constexpr uint16_t kSolidPattern = 0xFFFF;
// Two pixels on, two off, along the major axis.
constexpr uint16_t kDottedPattern = 0xCCCC;

void put_pixel(Framebuffer& fb, const ClipRect& clip, int64_t x, int64_t y, uint8_t colour);

// A Bresenham line, both end points included. Pixel i along the major axis (counted from
// (x1, y1)) is drawn when bit 15 - i % 16 of the pattern is set. Thickness 3 adds the
// same line shifted one pixel to either side across the major axis. The clip is applied
// before stepping, so the work depends only on the pixels inside the clip.
void line(Framebuffer& fb, const ClipRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
          uint8_t colour, uint16_t pattern = kSolidPattern, int thickness = 1);

// A midpoint circle outline of the given radius (radius 0: the centre pixel).
void circle(Framebuffer& fb, const ClipRect& clip, int64_t cx, int64_t cy, int64_t radius,
            uint8_t colour);

// A filled rectangle, all four corners included; the corners may come in either order.
void bar(Framebuffer& fb, const ClipRect& clip, int64_t left, int64_t top, int64_t right,
         int64_t bottom, uint8_t colour);

enum class Direction { horizontal, vertical };

// An 8 x 8 bitmap glyph (bit 7 of each row leftmost), each pixel a scale x scale square.
// Horizontal: the cell's top-left corner is (x, y). Vertical: the glyph is turned a
// quarter turn counter-clockwise, its top towards the left; the cell covers x .. x+8s-1
// and y-8s+1 .. y, so text reads from the bottom upwards.
void glyph8(Framebuffer& fb, const ClipRect& clip, int64_t x, int64_t y, const uint8_t rows[8],
            int scale, Direction dir, uint8_t colour);

} // namespace platform::raster
