// The window backend: the framebuffer in a window scaled by a whole factor, the mouse
// cursor drawn over it, keyboard and pointer events, and the bell as a short tone.
//
// Coordinate words: a framebuffer pixel (0..639 x 0..479) covers scale x scale window
// pixels; pointer events arrive in framebuffer pixels (SDL's logical size), clamped.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace platform::backends::sdl {

struct SdlOptions {
    int scale = 0; // window pixels per framebuffer pixel; 0: the largest that fits
    bool fullscreen = false;
};

std::unique_ptr<Backend> make_sdl_backend(SdlOptions options);

// The largest whole factor k for which a 640k x 480k window fits the given usable
// bounds; at least 1.
int fitting_scale(int usable_width, int usable_height);

// The scale of the window: the one asked for (0: none) reduced to fit, the largest
// whole factor that fits the screen (0 when the screen's size is unknown).
int window_scale(int asked, int fit);

} // namespace platform::backends::sdl
