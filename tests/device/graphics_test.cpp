// The graphics device on the framebuffer, without a window: viewport and clipping, lines,
// bars, circles, text and pixels.
#include <gtest/gtest.h>

#include <string>

#include "device/graphics.h"
#include "platform/fonts.h"
#include "platform/framebuffer.h"
#include "support/fp_traps.h"

namespace {

using platform::Framebuffer;

// Starts inverted, so the first pixel found sets all four edges. The edges are inclusive, which
// makes a width right - left + 1; a colour that is absent leaves count 0 and right and bottom at
// -1.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

class Device : public TrappedArithmetic {
  protected:
    // The framebuffer and the graphics state outlive a test, so both are reset here; otherwise
    // box_of would also count pixels left by an earlier test.
    void SetUp() override {
        TrappedArithmetic::SetUp();
        graphics_reset_state();
        fb().clear();
    }
    void TearDown() override {
        graphics_reset_state();
        TrappedArithmetic::TearDown();
    }
    static Framebuffer& fb() { return platform::framebuffer(); }

    // Bounding box of the pixels of colour c, in screen pixels.
    static Box box_of(int c) {
        Box b;
        for (int y = 0; y < Framebuffer::kHeight; ++y)
            for (int x = 0; x < Framebuffer::kWidth; ++x)
                if (fb().get(x, y) == c) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                    ++b.count;
                }
        return b;
    }

    // Size 0 hands the scale over to setusercharsize. The factor 1/2 halves the 3/4 pixel a unit
    // of size 4 to 3/8.
    static void startup_text_style() {
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
        setusercharsize(1, 2, 1, 2);
    }
};

TEST_F(Device, ViewportMovesTheOriginAndClipsOnlyWhenAsked) {
    setviewport(100, 50, 199, 129, 1); // 100 x 80
    setcolor(12);
    // Runs from screen x 90 to 400 at y 60, so clipping has to cut both ends, to 100 and 199.
    line(-10, 10, 300, 10);
    putpixel(0, 0, 9);
    putpixel(100, 0, 9); // just right of the viewport
    Box b = box_of(12);
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.right, 199);
    EXPECT_EQ(b.top, 60);
    EXPECT_EQ(b.bottom, 60);
    EXPECT_EQ(box_of(9).count, 1);
    EXPECT_EQ(fb().get(100, 50), 9);

    // The same line with the clip flag off keeps its full length, 90 to 400. The origin still
    // moves; just the cutting at the viewport's edges is gone.
    fb().clear();
    setviewport(100, 50, 199, 129, 0);
    line(-10, 10, 300, 10);
    // Screen y would run from -50 to 1050; the screen's own limits cut it to 0 to 479.
    line(0, -100, 0, 1000); // clipped to the screen only
    b = box_of(12);
    EXPECT_EQ(b.left, 90);
    EXPECT_EQ(b.right, 400);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, 479);

    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 100);
    EXPECT_EQ(vp.bottom, 129);
    EXPECT_EQ(vp.clip, 0);
}

TEST_F(Device, RefusedViewportKeepsTheOldOneAndReportsOnce) {
    setviewport(10, 10, 20, 20, 1);
    EXPECT_EQ(graphresult(), grOk);
    setviewport(30, 10, 20, 20, 1); // left past right
    // The right edge is inclusive, so 639 is the largest allowed and 640 is one too many.
    setviewport(0, 0, 640, 479, 1); // off the screen
    // Two refusals leave a single error, because reading the result resets it to grOk. The
    // viewport read back below is still the one from the first call.
    EXPECT_EQ(graphresult(), grError);
    EXPECT_EQ(graphresult(), grOk);
    viewporttype vp{};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 10);
    EXPECT_EQ(vp.right, 20);
}

TEST_F(Device, NothingIsDrawnOutsideTheClip) {
    // The background is 5 and not 0, so that a stray pixel in colour 0 would show up as well as
    // one in colour 14.
    for (int y = 0; y < Framebuffer::kHeight; ++y)
        for (int x = 0; x < Framebuffer::kWidth; ++x)
            fb().set(x, y, 5);
    setviewport(200, 100, 263, 140, 1);
    setcolor(14);
    setfillstyle(SOLID_FILL, 14);
    setlinestyle(SOLID_LINE, 1, THICK_WIDTH);
    // From here on each shape crosses or lies near an edge of the 64 x 41 viewport, so every
    // drawing routine used has to do its own clipping, thick lines included.
    line(-50, -50, 500, 300);
    rectangle(-1, -1, 64, 41); // one pixel outside on every side, thick
    circle(0, 0, 3);
    bar(-20, 30, 100, 60);
    putpixel(-1, 5, 14);
    // The text starts 5 pixels left of the viewport; its 23 characters of 16 pixels need 368, far
    // more than the 64 available.
    moveto(-5, 35);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtext("Wide text that runs out");
    startup_text_style();
    // Size 0 keeps the user scale set just before, so this changes the direction alone.
    settextstyle(TRIPLEX_FONT, VERT_DIR, 0);
    outtextxy(60, 20, "Vertical text");
    for (int y = 0; y < Framebuffer::kHeight; ++y)
        for (int x = 0; x < Framebuffer::kWidth; ++x) {
            if (x >= 200 && x <= 263 && y >= 100 && y <= 140) continue;
            // ASSERT stops at the first stray pixel instead of reporting possibly thousands.
            ASSERT_EQ(fb().get(x, y), 5) << x << ", " << y;
        }
    // Without this the test would also pass if nothing were drawn at all.
    EXPECT_GT(box_of(14).count, 0);
}

TEST_F(Device, ClearViewportBlanksItAndHomesThePosition) {
    for (int y = 0; y < Framebuffer::kHeight; ++y)
        for (int x = 0; x < Framebuffer::kWidth; ++x)
            fb().set(x, y, 7);
    // The clip flag is off, yet clearing must stay within the viewport: 300 to 349 by 200 to 219
    // is 50 x 20 pixels, and column 350 keeps its 7.
    setviewport(300, 200, 349, 219, 0);
    moveto(5, 6);
    clearviewport();
    EXPECT_EQ(box_of(0).count, 50 * 20);
    EXPECT_EQ(fb().get(300, 200), 0);
    EXPECT_EQ(fb().get(349, 219), 0);
    EXPECT_EQ(fb().get(350, 219), 7);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
}

TEST_F(Device, BarFillsWithTheFillColourCornersIncluded) {
    setviewport(40, 30, 639, 479, 1);
    setcolor(15);
    setfillstyle(SOLID_FILL, 4);
    // Both corners are filled, so 10 to 19 is ten columns and 5 to 7 three rows. The different
    // drawing colour 15 would reveal an outline.
    bar(10, 5, 19, 7);
    const Box b = box_of(4);
    EXPECT_EQ(b.left, 50);
    EXPECT_EQ(b.top, 35);
    EXPECT_EQ(b.right, 59);
    EXPECT_EQ(b.bottom, 37);
    EXPECT_EQ(b.count, 10 * 3);
    EXPECT_EQ(box_of(15).count, 0) << "bar draws no outline";

    setfillstyle(SOLID_FILL, 0); // the eraser of the program
    // Equal left and right edges still give a bar one column wide; it wipes 3 of the 30 pixels.
    bar(12, 5, 12, 7);
    EXPECT_EQ(box_of(4).count, 10 * 3 - 3);
}

TEST_F(Device, LinesFollowStyleThicknessAndCurrentPosition) {
    setviewport(20, 10, 300, 200, 1);
    setcolor(10);
    setlinestyle(DOTTED_LINE, 1, NORM_WIDTH);
    line(0, 0, 15, 0);
    // The dotted pattern is two pixels on, two off, starting at the line's first point: x 0 and 1
    // are lit, 2 and 3 are not.
    for (int x = 0; x <= 15; ++x)
        EXPECT_EQ(getpixel(x, 0) == 10, x % 4 < 2) << x;

    setlinestyle(SOLID_LINE, 1, THICK_WIDTH);
    // A new colour for each shape lets box_of tell it from those already on the screen.
    setcolor(11);
    moveto(0, 40);
    lineto(30, 40);
    EXPECT_EQ(getx(), 30);
    EXPECT_EQ(gety(), 40);
    // A thick line covers one row on either side of y 40, and the 10 is the viewport's top. The
    // count 31 * 3 shows that the ends are not lengthened.
    const Box b = box_of(11);
    EXPECT_EQ(b.top, 10 + 39);
    EXPECT_EQ(b.bottom, 10 + 41);
    EXPECT_EQ(b.count, 31 * 3);

    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(13);
    rectangle(100, 50, 104, 52); // 5 x 3 outline
    // The top and bottom rows have 5 pixels each and the middle row adds its 2 end pixels, 12 in
    // all; corners are not counted twice because box_of counts pixels, not writes.
    EXPECT_EQ(box_of(13).count, 5 * 2 + 1 * 2);
    EXPECT_EQ(getpixel(102, 51), 0u);
    EXPECT_EQ(getpixel(104, 52), 13u);
}

TEST_F(Device, CircleIsCentredInViewportCoordinates) {
    setviewport(0, 10, 319, 349, 1);
    setcolor(3);
    // The viewport's top of 10 puts the centre at screen y 70, so radius 3 spans 67 to 73.
    circle(50, 60, 3);
    const Box b = box_of(3);
    EXPECT_EQ(b.left, 47);
    EXPECT_EQ(b.right, 53);
    EXPECT_EQ(b.top, 67);
    EXPECT_EQ(b.bottom, 73);
    // The 16 pixels lie at offsets (0, 3), (1, 3), (2, 2), (3, 1) and (3, 0) with their mirror
    // images: 2 + 4 + 4 + 4 + 2.
    EXPECT_EQ(b.count, 16);
    EXPECT_EQ(getpixel(50, 57), 3u);
    EXPECT_EQ(getpixel(52, 62), 3u);
    EXPECT_EQ(getpixel(50, 60), 0u);
}

TEST_F(Device, GetpixelIsViewportRelative) {
    fb().set(123, 45, 6);
    setviewport(100, 40, 200, 60, 1);
    // Screen (123, 45) less the viewport's corner (100, 40) is (23, 5).
    EXPECT_EQ(getpixel(23, 5), 6u);
    EXPECT_EQ(getpixel(0, 0), 0u);
    // This lands on screen x -100; reading there has to give 0 rather than touch memory before the
    // row.
    EXPECT_EQ(getpixel(-200, 0), 0u) << "off the screen";
}

TEST_F(Device, TextMetricsOfBothFonts) {
    struct Case {
        int font, size;
        const char* text;
        int width, height;
    };
    // The 8 x 8 font: 8 pixels a character times the size (size 0 draws it at size 1).
    // The triplex font: advances of the Hershey glyphs (H 24, _ 16, m 34 units) times the
    // scale; 3/8 pixel a unit in the start-up style, 3/4 at size 4.
    const Case cases[] = {
        {DEFAULT_FONT, 1, "abc", 24, 8},  {DEFAULT_FONT, 0, "abc", 24, 8},
        {DEFAULT_FONT, 2, "abc", 48, 16}, {DEFAULT_FONT, 1, "", 0, 8},
        {TRIPLEX_FONT, 4, "H", 18, 17},   {TRIPLEX_FONT, 1, "H", 9, 9},
    };
    for (const Case& c : cases) {
        settextstyle(c.font, HORIZ_DIR, c.size);
        EXPECT_EQ(textwidth(c.text), c.width) << c.font << " " << c.size << " " << c.text;
        EXPECT_EQ(textheight(c.text), c.height) << c.font << " " << c.size << " " << c.text;
    }
    startup_text_style();
    // Each line takes 9 + 2 = 11 rows, so ten lines from 366 end at 475, short of the last row
    // 479.
    EXPECT_EQ(textheight("H"), 9) << "ten lines of it + 2 from y = 366 stay on the screen";
    EXPECT_EQ(textwidth("H"), 9);
    EXPECT_EQ(textwidth("_"), 10) << "the underscore is drawn as wide as a capital M";
    EXPECT_EQ(textwidth("mH"), 22); // 58 units: 21.75
    settextstyle(TRIPLEX_FONT, VERT_DIR, 0);
    EXPECT_EQ(textheight("H"), 9) << "metrics do not depend on the direction";
    EXPECT_EQ(textwidth("mH"), 22);
}

TEST_F(Device, StartupStyleCapitalFillsItsTextHeight) {
    startup_text_style();
    setcolor(14);
    outtextxy(100, 200, "H");
    const Box b = box_of(14);
    EXPECT_EQ(b.top, 200);
    // The bottom edge is inclusive, hence the + 1: a capital inks exactly the rows that textheight
    // reports.
    EXPECT_EQ(b.bottom - b.top + 1, textheight("H"));
    EXPECT_GE(b.left, 100);
    EXPECT_LE(b.right, 100 + textwidth("H"));

    fb().clear();
    outtextxy(100, 200, "gjpqy");
    // The limit is 200 + 9 + 1 = 210, the last of the 11 rows of a line, so descenders do not run
    // into the line below.
    EXPECT_LE(box_of(14).bottom, 200 + textheight("H") + 1)
        << "descenders end within the line pitch";
}

TEST_F(Device, OuttextAdvancesOnlyHorizontally) {
    startup_text_style();
    const int feed = textwidth("Feed");
    moveto(10, 20);
    outtext("Feed");
    EXPECT_EQ(getx(), 10 + feed);
    EXPECT_EQ(gety(), 20);
    // outtextxy draws at its own point and leaves the current position alone, so x stays where
    // outtext put it.
    outtextxy(200, 100, "angle");
    EXPECT_EQ(getx(), 10 + feed);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtext("ab");
    // Two characters of the 8 x 8 font add 16.
    EXPECT_EQ(getx(), 10 + feed + 16);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtext("ab");
    // Vertical text moves neither coordinate, so a caller has to place the next piece itself.
    EXPECT_EQ(getx(), 10 + feed + 16);
    EXPECT_EQ(gety(), 20);
}

TEST_F(Device, BitmapTextMatchesTheFontInBothDirections) {
    setviewport(10, 20, 400, 300, 1);
    setcolor(12);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(5, 6, "FL");
    // The cast keeps the index from going negative for codes above 127 where char is signed.
    const uint8_t* f = platform::fonts::pc8x8[static_cast<unsigned char>('F')];
    const uint8_t* l = platform::fonts::pc8x8[static_cast<unsigned char>('L')];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // A glyph is eight row bytes with the leftmost pixel in the top bit, hence 0x80 >> c.
            // The second letter starts 8 pixels further on, at 13. Comparing both ways also
            // catches pixels lit where the font has none.
            EXPECT_EQ(getpixel(5 + c, 6 + r) == 12, (f[r] & (0x80 >> c)) != 0);
            EXPECT_EQ(getpixel(13 + c, 6 + r) == 12, (l[r] & (0x80 >> c)) != 0);
        }

    fb().clear();
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(100, 200, "FL");
    // Turned counter-clockwise: "F" at the bottom, "L" above it; the tops of the letters
    // face left, so the L's stem lies along the bottom of its cell.
    const Box b = box_of(12);
    // box_of works in screen pixels, so the viewport's origin (10, 20) is added; getpixel below
    // takes viewport coordinates.
    EXPECT_GE(b.left, 10 + 100);
    EXPECT_LE(b.right, 10 + 107);
    EXPECT_GE(b.top, 20 + 200 - 15);
    EXPECT_LE(b.bottom, 20 + 200);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Turning maps glyph row r to x + r and glyph column c to y - c. The next letter
            // begins 8 pixels higher, at 192, so the two together take rows 185 to 200.
            EXPECT_EQ(getpixel(100 + r, 200 - c) == 12, (f[r] & (0x80 >> c)) != 0);
            EXPECT_EQ(getpixel(100 + r, 192 - c) == 12, (l[r] & (0x80 >> c)) != 0);
        }
}

TEST_F(Device, VerticalTriplexTextRunsUpFromItsStart) {
    setcolor(9);
    settextstyle(TRIPLEX_FONT, VERT_DIR, 1);
    outtextxy(370, 160, "Gain (dBi)");
    const Box b = box_of(9);
    // textwidth ignores the direction, so for vertical text it gives the length up the screen.
    const int w = textwidth("Gain (dBi)");
    EXPECT_GT(b.bottom - b.top, 3 * (b.right - b.left)) << "tall, not wide";
    EXPECT_LE(b.bottom, 160);
    EXPECT_GE(b.top, 160 - w);
    EXPECT_GE(b.left, 370 - 2); // brackets reach a little above the capitals
    EXPECT_LE(b.right, 370 + 11);

    // "L" turned counter-clockwise: the empty top-right of the letter comes to the
    // top-left, its inked bottom-left corner to the bottom-right.
    fb().clear();
    outtextxy(100, 300, "L");
    const Box l = box_of(9);
    // Splits the letter's box into quarters; the strict comparisons below leave the middle row and
    // column out of both counts.
    const int mid_x = (l.left + l.right) / 2, mid_y = (l.top + l.bottom) / 2;
    int top_left = 0, bottom_right = 0;
    for (int y = l.top; y <= l.bottom; ++y)
        for (int x = l.left; x <= l.right; ++x) {
            if (fb().get(x, y) != 9) continue;
            top_left += x < mid_x && y < mid_y;
            bottom_right += x > mid_x && y > mid_y;
        }
    EXPECT_EQ(top_left, 0);
    EXPECT_GT(bottom_right, 3);
}

TEST_F(Device, BlockCharacterCoversACharacterCell) {
    // Code 219 is the solid block; it does not fit a signed char, so the font lookup must treat it
    // as unsigned.
    const std::string blocks(3, static_cast<char>(219));
    setcolor(15);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(16, 24, blocks.c_str());
    Box b = box_of(15);
    EXPECT_EQ(b.left, 16);
    EXPECT_EQ(b.right, 16 + 23);
    EXPECT_EQ(b.top, 24);
    EXPECT_EQ(b.bottom, 31);
    EXPECT_EQ(b.count, 24 * 8);

    // In the start-up style n blocks wipe any n characters: text in colour 5 is gone
    // after erasing it with blocks in colour 0.
    fb().clear();
    startup_text_style();
    setcolor(5);
    outtextxy(100, 200, "mWg");
    setcolor(0);
    // Same start and same number of characters as the text. It has to cover the wide m and W and
    // also the descender of g.
    outtextxy(100, 200, blocks.c_str());
    EXPECT_EQ(box_of(5).count, 0);
    setcolor(15);
    moveto(100, 200);
    // Drawn with outtext this time, so that the advance of the position can be checked as well.
    outtext(blocks.c_str());
    b = box_of(15);
    EXPECT_EQ(b.top, 200);
    EXPECT_EQ(b.bottom, 200 + 10) << "a full line: capitals and descenders";
    // The blocks leave no gaps: their width times 11 rows, 200 to 210.
    EXPECT_EQ(b.count, textwidth(blocks.c_str()) * 11);
    EXPECT_EQ(getx(), 100 + textwidth(blocks.c_str()));
}

TEST_F(Device, DrawingRaisesTheGeneration) {
    const auto g0 = fb().generation;
    setcolor(2);
    // The counter must rise when a pixel changes, and stay put when a write leaves the picture as
    // it was; the one-pixel line below hits a pixel that already has colour 2.
    putpixel(3, 3, 2);
    EXPECT_GT(fb().generation, g0);
    const auto g1 = fb().generation;
    putpixel(3, 3, 2); // already that colour
    line(3, 3, 3, 3);
    EXPECT_EQ(fb().generation, g1);
}

TEST_F(Device, StyleArgumentsOutOfRangeAreRefused) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    settextstyle(7, HORIZ_DIR, 1);
    EXPECT_EQ(graphresult(), grError);
    // The refused font 7 must not disturb the earlier style, so the height is still 8 * 2 = 16.
    EXPECT_EQ(textheight("H"), 16);
    setusercharsize(1, 0, 1, 2); // would divide by zero
    EXPECT_EQ(graphresult(), grError);
    startup_text_style();
    EXPECT_EQ(textheight("H"), 9);
    // Thickness 2 is neither NORM_WIDTH nor THICK_WIDTH.
    setlinestyle(SOLID_LINE, 1, 2);
    EXPECT_EQ(graphresult(), grError);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getbkcolor(), 0);
}

} // namespace
