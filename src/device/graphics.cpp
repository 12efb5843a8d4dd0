// The BGI-style graphics device over the framebuffer: its state (viewport, current
// position, colour, line, fill and text styles) and the operations that draw with it.
//
// Fonts. Font 0 is the 8 x 8 bitmap font; size n >= 1 draws each pixel as an n x n square
// and size 0 draws it at its normal 8 x 8. Font 1 is the Hershey triplex stroke font. Its
// default size (4) is 3/4 pixel per font unit: capitals 21 units high, so "H" covers 17
// pixel rows. Size n (1..10) scales that by (n + 2)/6, so size 1 is half the default;
// size 0 scales it by the user factors of setusercharsize. The start-up style, size 0 at
// (1, 2, 1, 2), is 3/8 pixel per unit: "H" 9 rows, descenders 2 more, so lines stacked 11
// pixels apart just touch.
//
// Text is placed left/top: horizontally the top of the capitals lies on y and the text
// runs right from x; vertically it is turned a quarter turn counter-clockwise, the top of
// the capitals on column x, running up from row y.
#include "device/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/fonts.h"
#include "platform/platform.h"
#include "platform/raster.h"

namespace {

namespace raster = platform::raster;
namespace fonts = platform::fonts;

constexpr int kBlockChar = 219;
// Extent of the stroke font below the top of the capitals, in font units: the baseline
// and the lowest descender.
constexpr int kCapHeightUnits = fonts::kTriplexBaseline - fonts::kTriplexCapTop;
constexpr int kCellHeightUnits = fonts::kTriplexDescender - fonts::kTriplexCapTop;
constexpr double kTriplexDefaultScale = 0.75; // pixels per font unit at size 4

struct DeviceState {
    viewporttype vp{0, 0, platform::Framebuffer::kWidth - 1, platform::Framebuffer::kHeight - 1, 1};
    int colour = 15;
    int line_style = SOLID_LINE;
    uint16_t line_pattern = raster::kSolidPattern;
    int thickness = NORM_WIDTH;
    int fill_pattern = SOLID_FILL;
    int fill_colour = 15;
    int font = DEFAULT_FONT;
    int direction = HORIZ_DIR;
    int charsize = 1;
    int multx = 1, divx = 1, multy = 1, divy = 1;
    int cp_x = 0, cp_y = 0;
    int result = grOk;
    std::string open_error;
};

DeviceState dev;

platform::Framebuffer& fb() {
    return platform::framebuffer();
}

raster::ClipRect current_clip() {
    if (!dev.vp.clip) return raster::kScreen;
    return raster::clip_to_screen(dev.vp.left, dev.vp.top, dev.vp.right, dev.vp.bottom);
}

int64_t abs_x(int x) {
    return int64_t{dev.vp.left} + x;
}
int64_t abs_y(int y) {
    return int64_t{dev.vp.top} + y;
}

uint8_t colour_index(int c) {
    return static_cast<uint8_t>(c & 15);
}

void draw_line(int x1, int y1, int x2, int y2) {
    raster::line(fb(), current_clip(), abs_x(x1), abs_y(y1), abs_x(x2), abs_y(y2),
                 colour_index(dev.colour), dev.line_pattern, dev.thickness);
}

// --- Text metrics ---------------------------------------------------------------------

int bitmap_scale() {
    return dev.charsize < 1 ? 1 : dev.charsize;
}

double stroke_scale_x() {
    if (dev.charsize == 0) return kTriplexDefaultScale * dev.multx / dev.divx;
    return kTriplexDefaultScale * (dev.charsize + 2) / 6.0;
}
double stroke_scale_y() {
    if (dev.charsize == 0) return kTriplexDefaultScale * dev.multy / dev.divy;
    return kTriplexDefaultScale * (dev.charsize + 2) / 6.0;
}

// Rounds half-way values down, so that a descender ending exactly between two rows stays
// on the upper one.
int64_t to_pixels(double v) {
    return static_cast<int64_t>(std::ceil(v - 0.5));
}

// The block character is as wide as the widest stroke glyph, so n blocks cover any n
// characters.
int block_advance_units() {
    static const int widest = [] {
        int w = 0;
        for (const fonts::StrokeGlyph& g : fonts::triplex_glyphs)
            w = std::max(w, g.right - g.left);
        return w;
    }();
    return widest;
}

int advance_units(unsigned char c) {
    if (c == kBlockChar) return block_advance_units();
    const fonts::StrokeGlyph* g = fonts::triplex_glyph(c);
    return g ? g->right - g->left : 0;
}

int64_t stroke_text_units(const char* s) {
    int64_t units = 0;
    for (; *s; ++s)
        units += advance_units(static_cast<unsigned char>(*s));
    return units;
}

int clamp_int(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// --- Text drawing ---------------------------------------------------------------------

// Draws a segment given in text-relative pixels (u along the text, v downwards across it).
void text_segment(int x, int y, int64_t u1, int64_t v1, int64_t u2, int64_t v2) {
    const raster::ClipRect clip = current_clip();
    const uint8_t c = colour_index(dev.colour);
    if (dev.direction == HORIZ_DIR)
        raster::line(fb(), clip, abs_x(x) + u1, abs_y(y) + v1, abs_x(x) + u2, abs_y(y) + v2, c);
    else
        raster::line(fb(), clip, abs_x(x) + v1, abs_y(y) - u1, abs_x(x) + v2, abs_y(y) - u2, c);
}

void text_block(int x, int y, int64_t u1, int64_t v1, int64_t u2, int64_t v2) {
    const raster::ClipRect clip = current_clip();
    const uint8_t c = colour_index(dev.colour);
    if (dev.direction == HORIZ_DIR)
        raster::bar(fb(), clip, abs_x(x) + u1, abs_y(y) + v1, abs_x(x) + u2, abs_y(y) + v2, c);
    else
        raster::bar(fb(), clip, abs_x(x) + v1, abs_y(y) - u2, abs_x(x) + v2, abs_y(y) - u1, c);
}

void draw_stroke_text(int x, int y, const char* s) {
    const double sx = stroke_scale_x(), sy = stroke_scale_y();
    int64_t pen = 0; // font units from the start of the text
    for (; *s; ++s) {
        const unsigned char ch = static_cast<unsigned char>(*s);
        if (ch == kBlockChar) {
            text_block(x, y, to_pixels(pen * sx), 0,
                       to_pixels((pen + block_advance_units()) * sx) - 1,
                       to_pixels(kCellHeightUnits * sy));
        } else if (const fonts::StrokeGlyph* g = fonts::triplex_glyph(ch)) {
            bool pen_down = false;
            int64_t pu = 0, pv = 0;
            for (int k = 0; k < g->count; ++k) {
                const fonts::StrokePoint& p = fonts::triplex_points[g->first + k];
                if (p.x == fonts::kPenUp) {
                    pen_down = false;
                    continue;
                }
                const int64_t u = to_pixels((pen + p.x - g->left) * sx);
                const int64_t v = to_pixels((p.y - fonts::kTriplexCapTop) * sy);
                const bool lone =
                    !pen_down && (k + 1 >= g->count ||
                                  fonts::triplex_points[g->first + k + 1].x == fonts::kPenUp);
                if (pen_down || lone)
                    text_segment(x, y, pen_down ? pu : u, pen_down ? pv : v, u, v);
                pu = u;
                pv = v;
                pen_down = true;
            }
        }
        pen += advance_units(ch);
    }
}

void draw_bitmap_text(int x, int y, const char* s) {
    const int scale = bitmap_scale();
    const raster::ClipRect clip = current_clip();
    const raster::Direction dir =
        dev.direction == HORIZ_DIR ? raster::Direction::horizontal : raster::Direction::vertical;
    int64_t u = 0;
    for (; *s; ++s) {
        const uint8_t* rows = fonts::pc8x8[static_cast<unsigned char>(*s)];
        if (dir == raster::Direction::horizontal)
            raster::glyph8(fb(), clip, abs_x(x) + u, abs_y(y), rows, scale, dir,
                           colour_index(dev.colour));
        else
            raster::glyph8(fb(), clip, abs_x(x), abs_y(y) - u, rows, scale, dir,
                           colour_index(dev.colour));
        u += 8 * scale;
    }
}

void draw_text(int x, int y, const char* s) {
    if (!s) return;
    if (dev.font == TRIPLEX_FONT)
        draw_stroke_text(x, y, s);
    else
        draw_bitmap_text(x, y, s);
}

} // namespace

// --- Mode -----------------------------------------------------------------------------

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
    std::string error;
    if (!platform::open_graphics(error)) {
        dev.result = grNotDetected;
        dev.open_error = error;
        if (graphdriver) *graphdriver = grNotDetected;
        return;
    }
    graphics_reset_state();
    fb().clear();
    // The one mode there is: VGA, 640 x 480 x 16.
    if (graphdriver) *graphdriver = 9;
    if (graphmode) *graphmode = 2;
    dev.result = grOk;
}

int graphresult() {
    const int r = dev.result;
    dev.result = grOk;
    return r;
}

const char* grapherrormsg(int errorcode) {
    switch (errorcode) {
    case grOk:
        return "No error";
    case grNotDetected:
        return dev.open_error.empty() ? "Graphics hardware not detected" : dev.open_error.c_str();
    case grError:
        return "Graphics error";
    default:
        return "Unknown graphics error";
    }
}

void closegraph() {
    platform::close_graphics();
}

// --- Viewport -------------------------------------------------------------------------

void setviewport(int left, int top, int right, int bottom, int clip) {
    if (left < 0 || top < 0 || right > getmaxx() || bottom > getmaxy() || left > right ||
        top > bottom) {
        dev.result = grError;
        return;
    }
    dev.vp = {left, top, right, bottom, clip ? 1 : 0};
    dev.cp_x = dev.cp_y = 0;
}

void getviewsettings(viewporttype* vp) {
    if (vp) *vp = dev.vp;
}

void clearviewport() {
    raster::bar(fb(), raster::kScreen, dev.vp.left, dev.vp.top, dev.vp.right, dev.vp.bottom, 0);
    dev.cp_x = dev.cp_y = 0;
}

int getmaxx() {
    return platform::Framebuffer::kWidth - 1;
}
int getmaxy() {
    return platform::Framebuffer::kHeight - 1;
}

// --- Colour ---------------------------------------------------------------------------

void setcolor(int color) {
    dev.colour = color & 15;
}
int getcolor() {
    return dev.colour;
}
int getbkcolor() {
    return 0;
}

// --- Lines ----------------------------------------------------------------------------

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    constexpr int kUserLine = 4;
    if ((linestyle != SOLID_LINE && linestyle != DOTTED_LINE && linestyle != kUserLine) ||
        (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        dev.result = grError;
        return;
    }
    dev.line_style = linestyle;
    dev.line_pattern = linestyle == SOLID_LINE    ? raster::kSolidPattern
                       : linestyle == DOTTED_LINE ? raster::kDottedPattern
                                                  : static_cast<uint16_t>(upattern);
    dev.thickness = thickness;
}

void moveto(int x, int y) {
    dev.cp_x = x;
    dev.cp_y = y;
}

void lineto(int x, int y) {
    draw_line(dev.cp_x, dev.cp_y, x, y);
    moveto(x, y);
}

void line(int x1, int y1, int x2, int y2) {
    draw_line(x1, y1, x2, y2);
}

void rectangle(int left, int top, int right, int bottom) {
    draw_line(left, top, right, top);
    draw_line(right, top, right, bottom);
    draw_line(right, bottom, left, bottom);
    draw_line(left, bottom, left, top);
}

void circle(int x, int y, int radius) {
    const raster::ClipRect clip = current_clip();
    const uint8_t c = colour_index(dev.colour);
    raster::circle(fb(), clip, abs_x(x), abs_y(y), radius, c);
    if (dev.thickness == THICK_WIDTH) {
        raster::circle(fb(), clip, abs_x(x), abs_y(y), int64_t{radius} - 1, c);
        raster::circle(fb(), clip, abs_x(x), abs_y(y), int64_t{radius} + 1, c);
    }
}

// --- Fill -----------------------------------------------------------------------------

void setfillstyle(int pattern, int color) {
    dev.fill_pattern = pattern;
    dev.fill_colour = color & 15;
}

void bar(int left, int top, int right, int bottom) {
    // Only solid and empty fills exist here; an empty fill paints the background.
    const uint8_t c = dev.fill_pattern == EMPTY_FILL ? 0 : colour_index(dev.fill_colour);
    raster::bar(fb(), current_clip(), abs_x(left), abs_y(top), abs_x(right), abs_y(bottom), c);
}

// --- Text -----------------------------------------------------------------------------

void gettextsettings(textsettingstype* texttypeinfo) {
    if (texttypeinfo) *texttypeinfo = {dev.font, dev.direction, dev.charsize};
}

void settextstyle(int font, int direction, int charsize) {
    if ((font != DEFAULT_FONT && font != TRIPLEX_FONT) ||
        (direction != HORIZ_DIR && direction != VERT_DIR) || charsize < 0 || charsize > 10) {
        dev.result = grError;
        return;
    }
    dev.font = font;
    dev.direction = direction;
    dev.charsize = charsize;
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) {
        dev.result = grError;
        return;
    }
    dev.multx = multx;
    dev.divx = divx;
    dev.multy = multy;
    dev.divy = divy;
}

void outtext(const char* textstring) {
    draw_text(dev.cp_x, dev.cp_y, textstring);
    if (dev.direction == HORIZ_DIR) dev.cp_x = clamp_int(int64_t{dev.cp_x} + textwidth(textstring));
}

void outtextxy(int x, int y, const char* textstring) {
    draw_text(x, y, textstring);
}

int textwidth(const char* textstring) {
    if (!textstring) return 0;
    if (dev.font == TRIPLEX_FONT)
        return clamp_int(to_pixels(stroke_text_units(textstring) * stroke_scale_x()));
    return clamp_int(int64_t{8} * bitmap_scale() * static_cast<int64_t>(std::strlen(textstring)));
}

int textheight(const char* /*textstring*/) {
    if (dev.font == TRIPLEX_FONT)
        return clamp_int(to_pixels(kCapHeightUnits * stroke_scale_y()) + 1);
    return 8 * bitmap_scale();
}

int getx() {
    return dev.cp_x;
}
int gety() {
    return dev.cp_y;
}

// --- Pixels ---------------------------------------------------------------------------

unsigned getpixel(int x, int y) {
    const int64_t ax = abs_x(x), ay = abs_y(y);
    if (ax < 0 || ay < 0 || ax > getmaxx() || ay > getmaxy()) return 0;
    return fb().get(static_cast<int>(ax), static_cast<int>(ay));
}

void putpixel(int x, int y, int color) {
    raster::put_pixel(fb(), current_clip(), abs_x(x), abs_y(y), colour_index(color));
}

void graphics_reset_state() {
    dev = DeviceState{};
}
