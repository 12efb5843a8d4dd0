// A rectangular screen window: its rectangle, its empty bordered picture, the exit.
#include "ui/window.h"

#include "device/graphics.h"
#include "ui/mouse.h"

void window_type::frame(int xs, int ys, int xm, int ym) {
    Xmin = static_cast<int16_t>(xs);
    Ymin = static_cast<int16_t>(ys);
    Xmax = static_cast<int16_t>(xm);
    Ymax = static_cast<int16_t>(ym);
}

// Leaves the viewport set to the window, so that callers draw in window-relative pixels.
void window_type::init() {
    mouse_hide_cursor();
    setviewport(Xmin, Ymin, Xmax, Ymax, 1);
    clearviewport();
    const int width = Xmax - Xmin;
    const int height = Ymax - Ymin;
    rectangle(0, 0, width, height);
    rectangle(1, 1, width - 1, height - 1);
    mouse_setrange(Xmin, Ymin, Xmax, Ymax);
    mouse_show_cursor();
}

void window_type::done() {
    mouse_hide_cursor();
    closegraph();
}
