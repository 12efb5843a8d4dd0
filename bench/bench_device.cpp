// Cost of the device's primitives: lines (including ones whose ends lie far off the
// screen), the eraser bar and a line of text in the start-up style.
#include <benchmark/benchmark.h>

#include <climits>

#include "device/graphics.h"
#include "platform/framebuffer.h"

namespace {

// The colour runs 1, 2, up to 15, then 0, so successive passes draw in different colours.
void BM_ScreenDiagonal(benchmark::State& state) {
    graphics_reset_state();
    int c = 0;
    for (auto _ : state) {
        setcolor(++c & 15);
        line(0, 0, 639, 479);
    }
    benchmark::DoNotOptimize(platform::framebuffer().generation);
}
BENCHMARK(BM_ScreenDiagonal);

// The ends lie 2^32 - 1 apart in x, more than an int holds, yet the line passes close to (0, 0)
// and so crosses the screen.
void BM_FarAwayLine(benchmark::State& state) {
    graphics_reset_state();
    int c = 0;
    for (auto _ : state) {
        setcolor(++c & 15);
        line(INT_MIN, INT_MIN / 3, INT_MAX, INT_MAX / 3);
    }
    benchmark::DoNotOptimize(platform::framebuffer().generation);
}
BENCHMARK(BM_FarAwayLine);

// The viewport spans rows 10 to 349, so the bar's row 339 lands on 10 + 339 = 349 and the bar
// fills it exactly.
void BM_EraseAntennaWindow(benchmark::State& state) {
    graphics_reset_state();
    setviewport(0, 10, 319, 349, 1);
    int c = 0;
    for (auto _ : state) {
        setfillstyle(SOLID_FILL, ++c & 15);
        bar(0, 0, 319, 339);
    }
}
BENCHMARK(BM_EraseAntennaWindow);

// Character size 0 makes the user factors count: 1/2 in both directions.
void BM_StartupTextLine(benchmark::State& state) {
    graphics_reset_state();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
    int c = 0;
    for (auto _ : state) {
        setcolor(++c & 15);
        outtextxy(360, 366, "Feed edge angle (deg) = 12.50");
    }
}
BENCHMARK(BM_StartupTextLine);

// Sets no text style, relying on the reset for the font.
void BM_BitmapTextLine(benchmark::State& state) {
    graphics_reset_state();
    int c = 0;
    for (auto _ : state) {
        setcolor(++c & 15);
        outtextxy(209, 1, "(  12.34,  56.78 )");
    }
}
BENCHMARK(BM_BitmapTextLine);

} // namespace
