// The parameter dialog: nine fields on ten rows below the antenna window.
#include "design/design_message.h"
#include "design/dialog_rows.h"
#include "design/dialog_values.h"
#include "design/session_feed.h"
#include "device/graphics.h"
#include "display/pattern_window.h"
#include "display/plot_type.h"
#include "numeric/constants.h"
#include "platform/key_codes.h"
#include "session/session.h"
#include "state/design_state.h"
#include "ui/mouse.h"
#include "ui/widgets.h"

namespace {

constexpr double pi = constants::dialog_pi;

int row_y(int k) {
    return Y_FirstLine + k * ds.ANT_FONT_HEIGHT;
}

// A degree field pre-filled from an angle in radians; returns the typed degrees.
float degree_field(plot_type& w, const char* prompt, int row, float radians) {
    float degrees = static_cast<float>(radians / pi * 180);
    w.inputF(prompt, 5, row_y(row), 7, &degrees);
    return degrees;
}

} // namespace

void KeybControl1(int mode) {
    ds.SAVEDATA = 0;
    ds.MOVED = 0;
    settextstyle(ANT_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 2, 1, 2);
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    mouse_hide_cursor();

    for (;;) {
        screen.inputF("Paraboloid Diameter (D): ", 5, row_y(0), 7, &ds.d);
        float edge_degrees = static_cast<float>(double{ds.thetaedesd} * 180 / pi);
        screen.inputF("Initial Subreflector Height (Vs): ", 5, row_y(1), 5, &ds.vs);
        screen.inputF("Initial Clearance (dc): ", 5, row_y(2), 5, &ds.dcdes);
        ds.dc = ds.dcdes;
        ds.Ldes = ds.L;
        screen.inputF("Initial Antenna Length (L): ", 5, row_y(3), 7, &ds.Ldes);
        ds.L = ds.Ldes;
        do {
            screen.inputF("Initial Feed Edge Angle (ThetaE): ", 5, row_y(4), 5, &edge_degrees);
        } while (dialog_row_refusal(DialogRow::edge_angle, edge_degrees) != nullptr);

        int item = ds.sigma == -1 ? 2 : 1;
        screen.select_item(AntType, 5, row_y(5), &item);
        ds.sigma = item == 2 ? -1 : 1;

        for (;;) {
            screen.inputF(taper_row_prompt(), 5, row_y(7), 5, &ds.taper);
            if (dialog_row_refusal(DialogRow::taper, ds.taper) == nullptr) break;
            beep();
        }
        ds.elevat = static_cast<float>(
            degree_field(screen, "Feed Pointing Error Angle (ThetaP): ", 8, ds.elevat) / 180.0 *
            pi);
        float cut_degrees = degree_field(screen, "Pattern Phi-cut Angle (PhiCut): ", 9, ds.phi);
        ds.phi = static_cast<float>(cut_degrees / 180.0 * pi);

        int code = solve_typed_design(ds, edge_degrees);
        if (code != design_message::accepted) {
            show_design_message(ds.pat_err[code]);
            continue;
        }
        // The session's feed made for the design: the feed display below draws it, and a
        // default Gaussian whose taper is too low for the edge angle refuses the design.
        const feeds::ChosenFeed& feed = prepare_session_feed();
        if (feed.refused) {
            show_design_message(feed.why.c_str());
            continue;
        }
        screen.autoresolute1();
        if (mode != platform::keys::ctrl('G')) Draw_FeedPattern();
        mouse_show_cursor();
        return;
    }
}
