/*
 * Draws lines, circles, filled bars and 8x8 glyphs into a framebuffer, confined to a clip
 * rectangle whose four edges are all inclusive. Coordinates arrive as 64-bit values and are
 * narrowed to int only after a point has passed the clip test. Lines work out their visible part
 * before stepping, circles test every point, and glyphs are built from bars. Bars write pixel rows
 * directly, so the clip has to lie within the framebuffer, which clip_to_screen ensures.
 */
#include "platform/raster.h"

#include <algorithm>

namespace platform::raster {

namespace {

using Wide = __int128;

// Floor and ceiling of p / q for q > 0.
Wide floor_div(Wide p, Wide q) {
    // Division truncates towards zero, so a negative p is rounded up in magnitude first: -7 / 2
    // gives -((7 + 1) / 2) = -4.
    return p >= 0 ? p / q : -((-p + q - 1) / q);
}
Wide ceil_div(Wide p, Wide q) {
    return -floor_div(-p, q);
}

bool inside(const ClipRect& c, int64_t x, int64_t y) {
    return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

// One thin line. In the frame of its major axis a and minor axis b, pixel i (0..n) is
// a = a1 + sa*i, b = b1 + sb*floor((2*i*m + n) / (2*n)), with n = |da| and m = |db|: the
// Bresenham line, rounding ties away from the start. The range of i that falls inside
// the clip is found from that closed form, then stepped incrementally.
void thin_line(Framebuffer& fb, const ClipRect& clip, int64_t x1, int64_t y1, int64_t x2,
               int64_t y2, uint8_t colour, uint16_t pattern) {
    const bool x_major = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
    const int64_t a1 = x_major ? x1 : y1, a2 = x_major ? x2 : y2;
    const int64_t b1 = x_major ? y1 : x1, b2 = x_major ? y2 : x2;
    const int64_t amin = x_major ? clip.left : clip.top, amax = x_major ? clip.right : clip.bottom;
    const int64_t bmin = x_major ? clip.top : clip.left, bmax = x_major ? clip.bottom : clip.right;
    const int64_t sa = a2 >= a1 ? 1 : -1, sb = b2 >= b1 ? 1 : -1;
    const int64_t n = (a2 - a1) * sa, m = (b2 - b1) * sb;

    // Steps whose major coordinate lies inside the clip.
    Wide lo = 0, hi = n;
    if (sa > 0) {
        lo = std::max<Wide>(lo, amin - a1);
        hi = std::min<Wide>(hi, amax - a1);
    } else {
        lo = std::max<Wide>(lo, a1 - amax);
        hi = std::min<Wide>(hi, a1 - amin);
    }
    // ... and whose minor offset k lies in [klo, khi].
    const Wide klo = sb > 0 ? Wide{bmin} - b1 : Wide{b1} - bmax;
    const Wide khi = sb > 0 ? Wide{bmax} - b1 : Wide{b1} - bmin;
    // A level line keeps k at 0, so it is wholly in or out on the minor axis. This branch also
    // takes the single point (n = 0) and keeps 2 * m from being a zero divisor.
    if (m == 0) {
        if (klo > 0 || khi < 0) return;
    } else {
        // Solves klo <= k <= khi for i. With n = 10, m = 4 and klo = 2, the bound is ceil(30 / 8)
        // = 4: step 3 still has k = 1, step 4 has k = 2.
        lo = std::max(lo, ceil_div(Wide{2} * n * klo - n, Wide{2} * m));
        hi = std::min(hi, floor_div(Wide{2} * n * (khi + 1) - n - 1, Wide{2} * m));
    }
    if (lo > hi) return;

    const int64_t first = static_cast<int64_t>(lo), last = static_cast<int64_t>(hi);
    int64_t k = 0, rem = 0;
    const int64_t den = 2 * n;
    if (n > 0) {
        // Starts k and its remainder as if every step from 0 had been taken, so clipping never
        // shifts the visible pixels. The product can exceed 64 bits, hence Wide.
        const Wide num = Wide{2} * first * m + n;
        k = static_cast<int64_t>(num / den);
        rem = static_cast<int64_t>(num % den);
    }
    for (int64_t i = first; i <= last; ++i) {
        // Bit 15 belongs to step 0 and the pattern repeats every 16 steps. Since i counts from the
        // line's start, clipping does not move the dashes.
        if ((pattern >> (15 - (i & 15))) & 1) {
            const int64_t a = a1 + sa * i, b = b1 + sb * k;
            const int64_t x = x_major ? a : b, y = x_major ? b : a;
            if (inside(clip, x, y)) fb.set(static_cast<int>(x), static_cast<int>(y), colour);
        }
        // As m <= n, one step carries at most once, so a single subtraction brings rem back below
        // den.
        rem += 2 * m;
        if (rem >= den && den > 0) {
            rem -= den;
            ++k;
        }
    }
}

} // namespace

// The uneven clamp limits turn a window wholly off the screen into an empty clip: beyond the right
// edge, left becomes kWidth and right kWidth - 1, so no x passes.
ClipRect clip_to_screen(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    ClipRect c;
    c.left = static_cast<int>(std::clamp<int64_t>(left, 0, Framebuffer::kWidth));
    c.top = static_cast<int>(std::clamp<int64_t>(top, 0, Framebuffer::kHeight));
    c.right = static_cast<int>(std::clamp<int64_t>(right, -1, Framebuffer::kWidth - 1));
    c.bottom = static_cast<int>(std::clamp<int64_t>(bottom, -1, Framebuffer::kHeight - 1));
    return c;
}

void put_pixel(Framebuffer& fb, const ClipRect& clip, int64_t x, int64_t y, uint8_t colour) {
    if (inside(clip, x, y)) fb.set(static_cast<int>(x), static_cast<int>(y), colour);
}

void line(Framebuffer& fb, const ClipRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
          uint8_t colour, uint16_t pattern, int thickness) {
    thin_line(fb, clip, x1, y1, x2, y2, colour, pattern);
    if (thickness < 3) return;
    const bool x_major = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
    // The two extra copies are shifted across the major axis, giving a stroke three pixels wide
    // with the pattern in step.
    for (int64_t off : {-1, 1}) {
        if (x_major)
            thin_line(fb, clip, x1, y1 + off, x2, y2 + off, colour, pattern);
        else
            thin_line(fb, clip, x1 + off, y1, x2 + off, y2, colour, pattern);
    }
}

void circle(Framebuffer& fb, const ClipRect& clip, int64_t cx, int64_t cy, int64_t radius,
            uint8_t colour) {
    if (radius < 0) return;
    if (cx + radius < clip.left || cx - radius > clip.right || cy + radius < clip.top ||
        cy - radius > clip.bottom)
        return;
    // Midpoint stepping over one octant, mirrored eight ways; the sign of d decides whether y
    // drops. Radius 3 visits (0,3), (1,3), (2,2) and stops. Radius 0 plots just the centre.
    int64_t x = 0, y = radius, d = 1 - radius;
    while (x <= y) {
        const int64_t px[8] = {x, -x, x, -x, y, -y, y, -y};
        const int64_t py[8] = {y, y, -y, -y, x, x, -x, -x};
        for (int k = 0; k < 8; ++k)
            put_pixel(fb, clip, cx + px[k], cy + py[k], colour);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

void bar(Framebuffer& fb, const ClipRect& clip, int64_t left, int64_t top, int64_t right,
         int64_t bottom, uint8_t colour) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int64_t x0 = std::max<int64_t>(left, clip.left),
                  x1 = std::min<int64_t>(right, clip.right);
    const int64_t y0 = std::max<int64_t>(top, clip.top),
                  y1 = std::min<int64_t>(bottom, clip.bottom);
    // An empty span must leave here, or first could pass last; an empty row range simply skips the
    // loop.
    if (x0 > x1) return;
    bool changed = false;
    for (int64_t y = y0; y <= y1; ++y) {
        uint8_t* first = fb.pixels[y] + x0;
        uint8_t* last = fb.pixels[y] + x1 + 1;
        changed = changed ||
                  std::find_if(first, last, [colour](uint8_t p) { return p != colour; }) != last;
        std::fill(first, last, colour);
    }
    // One raise for the whole bar: presenters only ask whether anything changed.
    if (changed) ++fb.generation;
}

// Bit 0x80 is the leftmost column, and clear bits leave the background untouched. Horizontally,
// (x, y) is the top left corner; otherwise the glyph is turned a quarter anticlockwise, with
// columns running upwards from (x, y) at the bottom left. At scale 2, row 1, column 3 fills x + 6
// to x + 7, y + 2 to y + 3 when horizontal.
void glyph8(Framebuffer& fb, const ClipRect& clip, int64_t x, int64_t y, const uint8_t rows[8],
            int scale, Direction dir, uint8_t colour) {
    const int64_t s = scale < 1 ? 1 : scale;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!(rows[r] & (0x80 >> c))) continue;
            if (dir == Direction::horizontal)
                bar(fb, clip, x + c * s, y + r * s, x + c * s + s - 1, y + r * s + s - 1, colour);
            else
                bar(fb, clip, x + r * s, y - c * s - s + 1, x + r * s + s - 1, y - c * s, colour);
        }
    }
}

} // namespace platform::raster
