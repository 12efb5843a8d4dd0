// The key commands of the interactive loop.
#include "design/evaluate.h"
#include "design/session_feed.h"
#include "device/graphics.h"
#include "display/pattern_window.h"
#include "display/plot_type.h"
#include "geometry/equations.h"
#include "output/bmp_save.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "session/live.h"
#include "session/session.h"
#include "state/design_state.h"
#include "ui/widgets.h"

namespace {

// Makes the session's feed for the design; a feed refused for it is said as a refused
// design is, and nothing is computed.
bool session_feed_ready() {
    const feeds::ChosenFeed& feed = prepare_session_feed();
    if (!feed.refused) return true;
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    show_design_message(feed.why.c_str());
    restore_antenna_window();
    return false;
}

// Whether the equivalent paraboloid can integrate the session's feed on this design's
// grid; a grid past its capacity is said as a refused design is, and nothing is computed.
bool paraboloid_grid_ready() {
    const std::string why = evaluation::feed_grid_refusal(session_feed(), design_gain_cut_inputs(),
                                                          evaluation::Wording::screen);
    if (why.empty()) return true;
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    show_design_message(why.c_str());
    restore_antenna_window();
    return false;
}

} // namespace

void key_command(int key) {
    using platform::keys::ctrl;
    switch (key) {
    case ctrl('A'): // rescale and redraw the antenna
        screen.autoresolute1();
        break;
    case ctrl('F'): // feed pattern
        if (!session_feed_ready()) break;
        Draw_FeedPattern();
        Print_ant_param1(X_OutVal, Y_FirstLine);
        live_displayed(LiveDisplay::feed);
        break;
    case ctrl('G'):   // gain pattern, full cut
    case ctrl('U'): { // boresight gain only
        ds.exponent = feed_exponent(ds, ds.thetae);
        if (!session_feed_ready()) break;
        if (session_gain_model() != GainModel::full && !paraboloid_grid_ready()) break;
        const pattern::CutMode mode =
            key == ctrl('G') ? pattern::CutMode::full : pattern::CutMode::quick;
        ds.SAVEDATA = mode == pattern::CutMode::full ? 1 : 0;
        if (session_gain_model() == GainModel::full)
            Draw_FullGainPattern(mode);
        else
            Draw_GainPattern(mode);
        Print_ant_param1(X_OutVal, Y_FirstLine);
        live_displayed(key == ctrl('G') ? LiveDisplay::cut : LiveDisplay::boresight);
        break;
    }
    case ctrl('W'): // save the screen (and the cut); the number is used up either way
        bmp_save();
        ds.File_Count = static_cast<int16_t>(ds.File_Count + 1);
        break;
    default: // every other key opens the dialog on the design that is on screen
        // An extended key opens it with its lead byte; the second byte goes with it
        // rather than arriving in the diameter's row as a keystroke nobody typed.
        if (key == platform::keys::extended && platform::key_waiting()) platform::read_key();
        ds.thetaedesd = ds.thetae;
        ds.dcdes = ds.dc;
        ds.Ldes = ds.L;
        KeybControl1(key);
        live_displayed(LiveDisplay::feed);
        break;
    }
}
