// The picture: 640 x 480 colour indices 0-15, nothing else.
//
// Coordinate words used across the platform layer:
//   framebuffer pixel - (x, y) in 0..639 x 0..479, y downwards; what the system draws.
//   window pixel      - a pixel of the host window; framebuffer pixel times the scale.
//   viewport          - the device's current drawing rectangle in framebuffer pixels.
//   world units       - wavelengths or degrees of a plot, mapped to pixels by plot_type.
#pragma once

#include <cstdint>

namespace platform {

struct Framebuffer {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    uint8_t pixels[kHeight][kWidth] = {};
    // Raised by every change, so that a presenter can tell whether to present again.
    uint64_t generation = 0;

    void set(int x, int y, uint8_t colour) {
        if (pixels[y][x] != colour) {
            pixels[y][x] = colour;
            ++generation;
        }
    }
    uint8_t get(int x, int y) const { return pixels[y][x]; }
    void clear() {
        for (auto& row : pixels)
            for (auto& p : row)
                p = 0;
        ++generation;
    }
};

// The one framebuffer of the program.
Framebuffer& framebuffer();

// The 16 colours of the screen as 0xRRGGBB (0 black ... 15 white).
extern const uint32_t screen_palette[16];

} // namespace platform
