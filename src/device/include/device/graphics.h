// The graphics device: BGI-style operations on the 640 x 480, 16-colour framebuffer.
//
// Coordinates are pixels relative to the current viewport, y downwards. The device
// keeps the BGI state: viewport and clipping, current position, colour, line style and
// thickness, fill style, text font, direction and size.
#pragma once

#include <cstdint>

enum {
    SOLID_LINE = 0,
    DOTTED_LINE = 1,
};
enum {
    NORM_WIDTH = 1,
    THICK_WIDTH = 3,
};
enum {
    DEFAULT_FONT = 0, // 8 x 8 bitmap font
    TRIPLEX_FONT = 1, // stroked triplex font
};
enum {
    HORIZ_DIR = 0,
    VERT_DIR = 1,
};
enum {
    EMPTY_FILL = 0,
    SOLID_FILL = 1,
};
enum {
    grOk = 0,
    grNotDetected = -2,
    grError = -11, // an operation refused its arguments and changed nothing
};

struct viewporttype {
    int left, top, right, bottom, clip;
};

// Mode: driver 0 detects; the mode chosen is 640 x 480 x 16.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);
void closegraph();

// Viewport.
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* vp);
void clearviewport();
int getmaxx();
int getmaxy();

// Colour.
void setcolor(int color);
int getcolor();
int getbkcolor();

// Lines.
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void moveto(int x, int y);
void lineto(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);

// Fill.
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);

// Text.
struct textsettingstype {
    int font, direction, charsize;
};
void gettextsettings(textsettingstype* texttypeinfo);
void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void outtext(const char* textstring);
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);
int textheight(const char* textstring);
int getx();
int gety();

// Pixels.
unsigned getpixel(int x, int y);
void putpixel(int x, int y, int color);

// Puts the device state back to its start (for tests): viewport the whole screen,
// colour 15, solid thin lines, default font, position (0, 0).
void graphics_reset_state();
