// Opening the graphics screen and fixing the screen-wide text metrics.
#include <cstdio>
#include <cstdlib>

#include "device/graphics.h"
#include "platform/platform.h"
#include "state/design_state.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace {

// The start-up failures: the text is already on standard output; wait for a key on the
// console and end the program. Without a terminal on standard input no key can come:
// end at once, without the prompt.
[[noreturn]] void halt_after_key() {
    if (platform::console_is_terminal()) {
        std::printf("Press any key to halt:");
        std::fflush(stdout);
        platform::wait_console_key();
    }
    std::exit(1);
}

} // namespace

void screen_init() {
    int graphdriver = 0; // detect
    int graphmode = 0;
    initgraph(&graphdriver, &graphmode, "");
    const int errorcode = graphresult();
    if (errorcode != grOk) {
        std::printf("Graphics error: %s\n", grapherrormsg(errorcode));
        halt_after_key();
    }
    if (mouse_initialize() == 0) {
        std::printf("Mouse not found!\n");
        halt_after_key();
    }

    setfillstyle(SOLID_FILL, 0); // every later bar erases to black
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);

    ds.cursize = to_i16(textwidth("_"));
    ds.ANT_FONT_HEIGHT = to_i16(textheight("H") + 2);
    ds.XMAX = to_i16(getmaxx());
    ds.YMAX = to_i16(getmaxy());
}
