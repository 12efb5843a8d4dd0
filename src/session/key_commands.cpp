// The key commands of the interactive loop.
#include "device/graphics.h"
#include "geometry/equations.h"
#include "output/bmp_save.h"
#include "platform/platform.h"
#include "plot/pattern_window.h"
#include "plot/plot_type.h"
#include "session/session.h"
#include "state/design_state.h"
#include "ui/widgets.h"

namespace {

// Makes the session's feed for the design; a feed refused for it is said as a refused
// design is, and nothing is computed.
bool session_feed_ready() {
    const exchange::ChosenFeed& feed = prepare_session_feed();
    if (!feed.refused) return true;
    beep();
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    msg(0, 0, feed.why.c_str());
    redraw_caption();
    restore_antenna_window();
    return false;
}

} // namespace

void key_command(int key) {
    switch (key) {
    case 1: // Ctrl-A: rescale and redraw the antenna
        screen.autoresolute1();
        break;
    case 6: // Ctrl-F: feed pattern
        if (!session_feed_ready()) break;
        Draw_FeedPattern();
        Print_ant_param1(X_OutVal, 366);
        break;
    case 7:  // Ctrl-G: gain pattern, full cut
    case 21: // Ctrl-U: boresight gain only
        ds.exponent = feed_exponent(ds, ds.thetae);
        if (!session_feed_ready()) break;
        ds.SAVEDATA = key == 7 ? 1 : 0;
        if (session_gain_model() == GainModel::full)
            Draw_FullGainPattern(static_cast<char>(key));
        else
            Draw_GainPattern(static_cast<char>(key));
        Print_ant_param1(X_OutVal, 366);
        break;
    case 23: // Ctrl-W: save the screen (and the cut); the number is used up either way
        bmp_save();
        ds.File_Count = static_cast<int16_t>(ds.File_Count + 1);
        break;
    default: // every other key opens the dialog on the design that is on screen
        // An extended key opens it with its lead byte; the second byte goes with it
        // rather than arriving in the diameter's row as a keystroke nobody typed.
        if (key == 0 && platform::key_waiting()) platform::read_key();
        ds.thetaedesd = ds.thetae;
        ds.dcdes = ds.dc;
        ds.Ldes = ds.L;
        KeybControl1(key);
        break;
    }
}
