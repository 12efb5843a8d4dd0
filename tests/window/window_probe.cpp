// Opens the real window, draws a known picture into the framebuffer and reports on
// standard output, one line each, the key bytes and mouse driver answers it reads, the
// way the session's polling loop asks for them. Esc ends it.
#include <fenv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "numeric/arithmetic_traps.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/platform.h"

namespace {

platform::MouseRegs call(uint16_t ax, uint16_t bx = 0) {
    platform::MouseRegs in, out;
    in.ax = ax;
    in.bx = bx;
    platform::mouse_interrupt(in, out);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // The program runs with these traps on; the backend must hold them around SDL.
    enable_arithmetic_traps();

    platform::backends::sdl::SdlOptions options;
    if (argc > 1) options.scale = std::atoi(argv[1]);
    platform::set_backend(platform::backends::sdl::make_sdl_backend(options));
    std::string error;
    if (!platform::open_graphics(error)) {
        std::printf("open failed: %s\n", error.c_str());
        return 1;
    }

    // A light red square (colour 12) at framebuffer pixels 20..119 x 20..119.
    platform::Framebuffer& fb = platform::framebuffer();
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 120; ++x)
            fb.set(x, y, 12);
    call(0);
    call(1);
    std::printf("ready\n");
    std::fflush(stdout);

    platform::MouseRegs last;
    last.ax = 0xFFFF; // never a status: the first pass reports
    for (;;) {
        const platform::MouseRegs s = call(3);
        if (s.bx != last.bx || s.cx != last.cx || s.dx != last.dx || last.ax != 3)
            std::printf("mouse %d %d %d\n", s.cx, s.dx, s.bx);
        last = s;
        last.ax = 3;
        const platform::MouseRegs r = call(6, 0);
        if (r.bx != 0) std::printf("release %d %d %d\n", r.bx, r.cx, r.dx);
        if (platform::key_waiting()) {
            const int k = platform::read_key();
            std::printf("key %d\n", k);
            if (k == 27) {
                // The cursor is drawn over the picture, never into it.
                std::printf("framebuffer under cursor %d\n", fb.get(s.cx + 1, s.dx + 3));
                std::fflush(stdout);
                platform::close_graphics();
                return 0;
            }
        }
        std::fflush(stdout);
    }
}
