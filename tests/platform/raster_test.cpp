// Pixel probes of the rasteriser on small clip rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "platform/fonts.h"
#include "platform/raster.h"

namespace {

using platform::Framebuffer;
namespace raster = platform::raster;

using Pixels = std::set<std::pair<int64_t, int64_t>>;

class RasterTest : public ::testing::Test {
  protected:
    void SetUp() override { fb.clear(); }

    // Every pixel of colour c on the screen, or in its first `extent` rows and columns.
    Pixels lit(uint8_t c = 12, int extent = Framebuffer::kWidth) const {
        Pixels out;
        for (int y = 0; y < std::min(extent, Framebuffer::kHeight); ++y)
            for (int x = 0; x < std::min(extent, Framebuffer::kWidth); ++x)
                if (fb.get(x, y) == c) out.insert({x, y});
        return out;
    }

    Framebuffer fb;
};

// The textbook integer Bresenham line, stepping every pixel with no clip; a tie in the
// error term moves the minor coordinate.
Pixels reference_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    Pixels out;
    const int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    const int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int64_t n = x_major ? dx : dy, m = x_major ? dy : dx;
    int64_t x = x1, y = y1, d = 2 * m - n;
    for (int64_t i = 0; i <= n; ++i) {
        out.insert({x, y});
        if (d >= 0) {
            (x_major ? y : x) += x_major ? sy : sx;
            d -= 2 * n;
        }
        d += 2 * m;
        (x_major ? x : y) += x_major ? sx : sy;
    }
    return out;
}

Pixels inside(const Pixels& p, const raster::ClipRect& c) {
    Pixels out;
    for (auto [x, y] : p)
        if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) out.insert({x, y});
    return out;
}

TEST_F(RasterTest, ClippedLinesKeepTheUnclippedPixels) {
    const raster::ClipRect clip{37, 21, 58, 33}; // 22 x 13, off-centre
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> coord(-60, 140);
    for (int k = 0; k < 400; ++k) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        fb.clear();
        raster::line(fb, clip, x1, y1, x2, y2, 12);
        ASSERT_EQ(lit(12, 141), inside(reference_line(x1, y1, x2, y2), clip))
            << "line (" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2 << ")";
    }
}

int64_t floor_div3(int64_t t) {
    return t >= 0 ? t / 3 : -((-t + 2) / 3);
}

TEST_F(RasterTest, FarAwayEndPointsAreClippedBeforeStepping) {
    const raster::ClipRect clip{0, 0, 29, 19};
    const int64_t far = int64_t{1} << 31;
    const int64_t k = far / 3;
    // Lines of slope 1/3 and 3 whose end points lie near the ends of the int range; their
    // pixels inside are round(x / 3) and 5 + round((y - 2) / 3) (no rounding ties).
    raster::line(fb, clip, -3 * k, -k, 3 * k, k, 12);
    Pixels shallow, steep;
    for (int64_t x = 0; x <= 29; ++x)
        shallow.insert({x, floor_div3(x + 1)});
    EXPECT_EQ(lit(), inside(shallow, clip));

    fb.clear();
    raster::line(fb, clip, 5 + k, 2 + 3 * k, 5 - k, 2 - 3 * k, 12); // drawn end to start
    for (int64_t y = 0; y <= 19; ++y)
        steep.insert({5 + floor_div3(y - 2 + 1), y});
    EXPECT_EQ(lit(), inside(steep, clip));

    fb.clear();
    raster::line(fb, clip, -far, 7, far - 1, 7, 12);
    raster::line(fb, clip, 11, far - 1, 11, -far, 12);
    raster::line(fb, clip, -far, -far, far - 1, -far + 5, 12); // passes above the screen
    Pixels cross;
    for (int64_t x = 0; x <= 29; ++x)
        cross.insert({x, 7});
    for (int64_t y = 0; y <= 19; ++y)
        cross.insert({11, y});
    EXPECT_EQ(lit(), cross);
}

TEST_F(RasterTest, DottedPatternRunsAlongTheMajorAxisFromTheStart) {
    const raster::ClipRect clip{0, 0, 39, 39};
    // Starts outside the clip: the phase still counts from the first point.
    raster::line(fb, clip, -3, 5, 20, 5, 12, raster::kDottedPattern);
    raster::line(fb, clip, 30, 0, 31, 17, 12, raster::kDottedPattern);
    for (int x = 0; x <= 20; ++x)
        EXPECT_EQ(fb.get(x, 5) == 12, (x + 3) % 4 < 2) << "x " << x;
    for (int y = 0; y <= 17; ++y) {
        const bool on = fb.get(30, y) == 12 || fb.get(31, y) == 12;
        EXPECT_EQ(on, y % 4 < 2) << "y " << y;
    }
}

TEST_F(RasterTest, ThickLinesAreThreePixelsAcrossTheMajorAxis) {
    raster::line(fb, raster::kScreen, 10, 20, 30, 24, 12, raster::kSolidPattern, 3);
    raster::line(fb, raster::kScreen, 50, 10, 53, 30, 9, raster::kSolidPattern, 3);
    for (int x = 10; x <= 30; ++x) {
        int count = 0;
        for (int y = 15; y <= 30; ++y)
            count += fb.get(x, y) == 12;
        EXPECT_EQ(count, 3) << "column " << x;
    }
    for (int y = 10; y <= 30; ++y) {
        int count = 0;
        for (int x = 45; x <= 60; ++x)
            count += fb.get(x, y) == 9;
        EXPECT_EQ(count, 3) << "row " << y;
    }
}

TEST_F(RasterTest, CircleOfRadiusThree) {
    raster::circle(fb, raster::kScreen, 100, 50, 3, 12);
    Pixels expected;
    const int offsets[][2] = {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}};
    for (auto [a, b] : offsets)
        for (int sa : {-1, 1})
            for (int sb : {-1, 1}) {
                expected.insert({100 + sa * a, 50 + sb * b});
                expected.insert({100 + sa * b, 50 + sb * a});
            }
    EXPECT_EQ(expected.size(), 16u);
    EXPECT_EQ(lit(), expected);

    fb.clear();
    const raster::ClipRect clip{100, 0, 200, 200};
    raster::circle(fb, clip, 100, 50, 3, 12);
    EXPECT_EQ(lit(), inside(expected, clip)) << "half the circle behind the clip's left edge";
}

TEST_F(RasterTest, BarIncludesItsCornersInEitherOrder) {
    const raster::ClipRect clip{0, 0, 20, 10};
    raster::bar(fb, clip, 18, 9, 3, 2, 12);  // corners given bottom-right first
    raster::bar(fb, clip, 15, 8, 40, 40, 9); // reaches past the clip
    EXPECT_EQ(fb.get(3, 2), 12);
    EXPECT_EQ(fb.get(14, 9), 12);
    EXPECT_EQ(fb.get(2, 2), 0);
    EXPECT_EQ(fb.get(3, 1), 0);
    EXPECT_EQ(fb.get(20, 10), 9);
    EXPECT_EQ(fb.get(21, 10), 0);
    EXPECT_EQ(fb.get(20, 11), 0);
    EXPECT_EQ(lit(12).size(), 16u * 8 - 4 * 2); // 16 x 8 minus the overlapped 4 x 2
}

TEST_F(RasterTest, GlyphTurnsCounterClockwiseWhenVertical) {
    const uint8_t* l = platform::fonts::pc8x8[static_cast<unsigned char>('L')];
    raster::glyph8(fb, raster::kScreen, 200, 100, l, 1, raster::Direction::vertical, 12);
    raster::glyph8(fb, raster::kScreen, 300, 100, l, 2, raster::Direction::horizontal, 9);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const bool on = l[r] & (0x80 >> c);
            // Its top row becomes the left column, its left column the bottom row.
            EXPECT_EQ(fb.get(200 + r, 100 - c) == 12, on) << r << ", " << c;
            EXPECT_EQ(fb.get(300 + 2 * c + 1, 100 + 2 * r + 1) == 9, on) << r << ", " << c;
        }
    EXPECT_EQ(lit(12).size() * 4, lit(9).size());
}

TEST(Fonts, BitmapGlyphsAreTheIbmPcShapes) {
    // Rows of the IBM CGA character ROM.
    const uint8_t a[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
    const uint8_t underscore[8] = {0, 0, 0, 0, 0, 0, 0, 0xFF};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(platform::fonts::pc8x8['A'][r], a[r]) << "row " << r;
        EXPECT_EQ(platform::fonts::pc8x8['_'][r], underscore[r]) << "row " << r;
        EXPECT_EQ(platform::fonts::pc8x8[219][r], 0xFF) << "row " << r;
        EXPECT_EQ(platform::fonts::pc8x8[' '][r], 0) << "row " << r;
    }
    int blank = 0;
    for (int c = 1; c < 256; ++c) {
        int bits = 0;
        for (int r = 0; r < 8; ++r)
            bits |= platform::fonts::pc8x8[c][r];
        blank += bits == 0;
    }
    EXPECT_EQ(blank, 2) << "only space and the no-break space (255) are empty";
}

TEST(Fonts, TriplexStrokesSpanTheCapitalHeight) {
    namespace fonts = platform::fonts;
    const fonts::StrokeGlyph* h = fonts::triplex_glyph('H');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->right - h->left, 24);
    int top = 100, bottom = -100;
    for (int k = 0; k < h->count; ++k) {
        const fonts::StrokePoint& p = fonts::triplex_points[h->first + k];
        if (p.x == fonts::kPenUp) continue;
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    EXPECT_EQ(top, fonts::kTriplexCapTop);
    EXPECT_EQ(bottom, fonts::kTriplexBaseline);
    int lowest = -100;
    for (int k = 0; k < fonts::triplex_point_count; ++k)
        if (fonts::triplex_points[k].x != fonts::kPenUp)
            lowest = std::max<int>(lowest, fonts::triplex_points[k].y);
    EXPECT_EQ(lowest, fonts::kTriplexDescender);
    EXPECT_EQ(fonts::triplex_glyph(' ')->count, 0);
    EXPECT_EQ(fonts::triplex_glyph(128), nullptr);
    const fonts::StrokeGlyph& last = fonts::triplex_glyphs[95];
    EXPECT_EQ(last.first + last.count, fonts::triplex_point_count);
}

} // namespace
