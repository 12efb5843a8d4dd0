// The interactive session: a polling loop over the mouse and the keyboard.
//
// One pass: buttons and position, which may grab a handle; the left button's release
// data; then a release commits the drag, or a movement updates the readout and the drag;
// then one waiting key. A pass that ends a drag redraws the antenna window and leaves
// the keyboard for the next. Every input query waits briefly in the platform when
// nothing is pending, so the loop does not spin. The drag's own states are in drag.h.
#include "device/graphics.h"
#include "display/plot_type.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "session/live.h"
#include "session/readout.h"
#include "session/session.h"
#include "state/design_state.h"
#include "ui/mouse.h"

namespace {

// The cursor position in wavelengths from F1 at the top of the screen.
void write_readout(const plot_type& w, int M_x, int M_y, int x0, int y0) {
    char text[readout_size];
    readout_text(per_scale(M_x - x0, w.X_scale), per_scale(y0 - M_y, w.Y_scale), text);
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    bar(209, 1, 369, 9);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(209, 1, text);
    setviewport(w.Xmin, w.Ymin, w.Xmax, w.Ymax, 1);
}

bool quits(int key) {
    using platform::keys::ctrl;
    return key == platform::keys::esc || key == ctrl('Q');
}

} // namespace

// One movement of the cursor to (x, y): the readout, and during a drag the handle moved
// along. True when the check refused it.
bool Session::movement(int x, int y) {
    write_readout(w_, x, y, drag_.origin_x(), drag_.origin_y());
    const bool refused = drag_.move(x, y);
    if (!refused && drag_.dragging()) live_moved(drag_);
    M_px = x;
    M_py = y;
    have_previous = true;
    return refused;
}

// The end of every drag: the whole antenna window drawn for the design that stands.
void Session::end_drag_and_redraw() {
    drag_.finish();
    w_.autoresolute1();
    setviewport(w_.Xmin + 2, w_.Ymin + 2, w_.Xmax - 2, w_.Ymax - 2, 1);
    mouse_show_cursor();
    M_px = M_x;
    M_py = M_y;
}

bool Session::keyboard() {
    if (!platform::key_waiting()) return true;
    const int key = platform::read_key();
    if (quits(key)) {
        live_before_key();
        return false;
    }
    const bool was_dragging = drag_.dragging();
    if (key != platform::keys::ctrl('W')) live_before_key();
    if (drag_.before_key(key)) end_drag_and_redraw();
    if (was_dragging && key == platform::keys::ctrl('A')) live_drag_ended(drag_.outcome());
    key_command(key);
    setviewport(w_.Xmin, w_.Ymin, w_.Xmax, w_.Ymax, 1);
    drag_.after_key();
    return true;
}

bool Session::pass() {
    live_poll();
    const MouseStatus status = mouse_.status();
    M_x = status.x;
    M_y = status.y;
    if (drag_.press(status.buttons, M_x, M_y)) {
        live_grabbed();
        M_px = M_x;
        M_py = M_y;
        have_previous = true;
    }

    // The left button's releases since the last query, consumed on every pass.
    const MouseRelease left = mouse_.release_data(0);
    bool redraw = false;
    if (drag_.dragging() && left.count != 0) {
        // A release where no movement has taken the handle (the cursor moved and the
        // button came up between two passes) is judged as a movement first, so that no
        // design is committed unchecked.
        if (!(drag_.unjudged(left.x, left.y) && movement(left.x, left.y)))
            drag_.release(left.x, left.y);
        redraw = true;
    } else if (!have_previous || M_x != M_px || M_y != M_py) {
        redraw = movement(M_x, M_y);
    }
    if (redraw) {
        end_drag_and_redraw();
        live_drag_ended(drag_.outcome());
        return true; // the keyboard is not looked at in this pass
    }
    return keyboard();
}

void run1() {
    Session session(screen);
    while (session.pass()) {
    }
}
