// The on-screen notice of a math library error, and the matherr hook that shows it.
#include "device/graphics.h"
#include "output/fault_reporting.h"
#include "ui/mouse.h"
#include "ui/widgets.h"

void warning() {
    mouse_hide_cursor();
    // The old console's extended break checking was switched on around the wait so that
    // Ctrl-Break could stop the program here; this platform has no such switch, and a
    // debugger or Ctrl-C at the terminal does the same.
    outtextxy(0, 0, "Math error!!! ");
    outtextxy(0, 15, "Press Ctrl-Break Now to trace program...");
    char extended = 0;
    getkeys(&extended);
    mouse_show_cursor();
}

int matherr(struct exception* e) {
    warning();
    apply_matherr_retval(e);
    return 1;
}

void install_matherr() {
    set_matherr_handler(matherr);
}
