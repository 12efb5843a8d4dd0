// The interactive session: a polling loop over the mouse and the keyboard.
//
// One pass: buttons and position; a grab of a handle; the left button's release data;
// then a release commits the drag, or a movement updates the readout and the drag;
// then one waiting key. Every input query waits briefly in the platform when nothing is
// pending, so the loop does not spin.
//
//   state        enters on                              leaves on
//   idle         start; end of every drag               left button alone within the
//                                                       pick tolerance of a handle
//   paraboloid   grab of Xp, Yp                         release (commit) or refusal
//   feed         grab of Xc, Yc                         release (commit) or refusal
//   ended        Esc or Ctrl-Q in any state             -
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "design/checks.h"
#include "design/design_state.h"
#include "design/readout.h"
#include "design/session.h"
#include "geometry/equations.h"
#include "output/checked_math.h"
#include "platform/platform.h"
#include "plot/plot_type.h"
#include "ui/graphics.h"
#include "ui/mouse.h"
#include "ui/widgets.h"

namespace {

enum Dragging { NotDragging = 0, DraggingParaboloid = 1, DraggingFeed = 2 };

// A rubber band: one dotted line in window pixels, remembered so that it can be
// erased where it was drawn.
struct Band {
    bool drawn = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Divides unless the result would not be a finite number.
bool finite_quotient(double num, double den, double& out) {
    if (den == 0 || !std::isfinite(num) || !std::isfinite(den)) return false;
    out = num / den;
    return std::isfinite(out);
}

// Window pixel of the paraboloid point on the ray psi.
bool paraboloid_point(const plot_type& w, double psi, double& x, double& y) {
    double rho;
    if (!finite_quotient(2.0 * ds.focus_len, 1.0 + std::cos(psi), rho)) return false;
    x = w.X0 - rho * std::cos(psi) * w.X_scale;
    y = w.Y0 + rho * std::sin(psi) * w.Y_scale;
    return std::isfinite(x) && std::isfinite(y);
}

// Window pixel of the subreflector point on the ray psi.
bool subreflector_point(const plot_type& w, double psi, double& x, double& y) {
    const double e = ds.e;
    double ce, s;
    if (!finite_quotient(ds.c, e, ce)) return false;
    if (!finite_quotient(ce * (e * e - 1.0), 1.0 + e * std::cos(psi - ds.beta), s)) return false;
    x = w.X0 - s * std::cos(psi) * w.X_scale;
    y = w.Y0 + s * std::sin(psi) * w.Y_scale;
    return std::isfinite(x) && std::isfinite(y);
}

Band band_between(bool ok1, double x1, double y1, bool ok2, double x2, double y2) {
    Band b;
    if (!ok1 || !ok2) return b;
    b.drawn = true;
    b.x1 = to_i16(x1);
    b.y1 = to_i16(y1);
    b.x2 = to_i16(x2);
    b.y2 = to_i16(y2);
    return b;
}

Band paraboloid_band(const plot_type& w) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool ok1 = paraboloid_point(w, ds.angle_b, x1, y1);
    bool ok2 = paraboloid_point(w, ds.angle_e, x2, y2);
    return band_between(ok1, x1, y1, ok2, x2, y2);
}

Band subreflector_band(const plot_type& w) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool ok1 = subreflector_point(w, ds.angle_b, x1, y1);
    bool ok2 = subreflector_point(w, ds.angle_e, x2, y2);
    return band_between(ok1, x1, y1, ok2, x2, y2);
}

Band feed_band(const plot_type& w) {
    Band b;
    b.drawn = true;
    b.x1 = ds.Xc - w.Xmin;
    b.y1 = ds.Yc - w.Ymin;
    b.x2 = to_i16(w.X0);
    b.y2 = to_i16(w.Y0);
    return b;
}

// Bands are always drawn and erased with the window itself as the viewport, whatever
// the viewport was (after a redraw it is the window inset by 2 pixels), so that an
// erase hits exactly the pixels its drawing set.
void window_viewport(const plot_type& w) {
    setviewport(w.Xmin, w.Ymin, w.Xmax, w.Ymax, 1);
}

void draw_band(const plot_type& w, Band& b) {
    if (!b.drawn) return;
    window_viewport(w);
    setlinestyle(DOTTED_LINE, 1, NORM_WIDTH);
    setcolor(3);
    line(b.x1, b.y1, b.x2, b.y2);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(15);
}

void erase_band(const plot_type& w, Band& b) {
    if (!b.drawn) return;
    window_viewport(w);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(0);
    line(b.x1, b.y1, b.x2, b.y2);
    setcolor(15);
    b.drawn = false;
}

void feed_circle(const plot_type& w, int colour) {
    window_viewport(w);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(colour);
    circle(ds.Xc - w.Xmin, ds.Yc - w.Ymin, FEED_RADIUS);
    setcolor(15);
}

// The feed equations for the feed at F2 = (-xt, -yt): tilt, interfocal distance and the
// subreflector that pairs with them.
void feed_moved(double xt, double yt) {
    // A feed straight below F1 (xt = 0) has the tilt an untrapped atan(y/0) gives.
    ds.beta = static_cast<float>(xt == 0 ? std::copysign(M_PI / 2, yt) : std::atan(yt / xt));
    ds.c = static_cast<float>(checked::sqrt(xt * xt + yt * yt) / 2);
    ds.e = e_cal(ds);
    ds.alpha = alpha_cal(ds);
    ds.vs = vs_cal(ds);
    ds.dc = dc_cal(ds);
    ds.thetae = thetae_cal(ds);
    ds.L = L_cal(ds);
}

double per_scale(double pixels, float scale) {
    double q = 0;
    return finite_quotient(pixels, scale, q) ? q : 0.0;
}

// The cursor position in wavelengths from F1 at the top of the screen.
void write_readout(const plot_type& w, int M_x, int M_y, int x0, int y0) {
    char text[readout_size];
    readout_text(per_scale(M_x - x0, w.X_scale), per_scale(y0 - M_y, w.Y_scale), text);
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    bar(209, 1, 369, 9);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(209, 1, text);
    window_viewport(w);
}

void show_refusal(int code) {
    beep();
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    msg(0, 0, ds.pat_err[code]);
    redraw_caption();
}

// The design a drag may change, kept at the grab so that a refusal or a handle put
// back where it was grabbed returns exactly to it: the stored values, not a refit from
// the handle's whole pixel, which can be degenerate (a feed on F1's row, a paraboloid
// point on F1's pixel). MOVED and SAVEDATA are not part of it.
struct DragDesign {
    float vs = 0, L = 0, focus_len = 0, Do = 0, angle_b = 0, angle_e = 0, thetao = 0;
    float beta = 0, c = 0, e = 0, alpha = 0, thetae = 0, dc = 0;
    float exponent = 0, horn_d = 0, horn_l = 0;
    int16_t Xp = 0, Yp = 0, Xc = 0, Yc = 0;
};

DragDesign current_design() {
    return {ds.vs,     ds.L,      ds.focus_len, ds.Do,    ds.angle_b, ds.angle_e, ds.thetao,
            ds.beta,   ds.c,      ds.e,         ds.alpha, ds.thetae,  ds.dc,      ds.exponent,
            ds.horn_d, ds.horn_l, ds.Xp,        ds.Yp,    ds.Xc,      ds.Yc};
}

void restore_design(const DragDesign& g) {
    ds.vs = g.vs;
    ds.L = g.L;
    ds.focus_len = g.focus_len;
    ds.Do = g.Do;
    ds.angle_b = g.angle_b;
    ds.angle_e = g.angle_e;
    ds.thetao = g.thetao;
    ds.beta = g.beta;
    ds.c = g.c;
    ds.e = g.e;
    ds.alpha = g.alpha;
    ds.thetae = g.thetae;
    ds.dc = g.dc;
    ds.exponent = g.exponent;
    ds.horn_d = g.horn_d;
    ds.horn_l = g.horn_l;
    ds.Xp = g.Xp;
    ds.Yp = g.Yp;
    ds.Xc = g.Xc;
    ds.Yc = g.Yc;
}

// The one key that leaves a drag going: the image export saves the screen with the
// rubber bands where they are drawn.
bool keeps_drag(int key) {
    return key == 23;
}

} // namespace

void plot_type::run1() {
    const int toler = clip_toler;
    int dragging = NotDragging;
    int M_x = 0, M_y = 0;
    int M_px = -1, M_py = -1; // the first pass counts as a movement
    bool have_previous = false;
    int xd = 0, yd = 0;
    float X_prev = 0, Y_prev = 0;
    DragDesign at_grab;
    Band parabola, sub, feed;
    int x0 = to_i16(Xmin + X0), y0 = to_i16(Ymin + Y0);

    auto confine_drag = [&] {
        if (dragging == DraggingParaboloid)
            mouse_setrange(Xmin + toler + 2, Ymin + toler + 2, x0 - 2 - xd, y0 - 2 - yd);
        else if (dragging == DraggingFeed)
            mouse_setrange(Xmin + toler + 2, y0 + toler + 2 - yd, x0 - toler - 2 - xd, Ymax - 2);
    };

    // Takes hold of the handle at (hx, hy) with the cursor at (mx, my).
    auto grab = [&](int kind, int hx, int hy, int mx, int my) {
        xd = hx - mx;
        yd = hy - my;
        dragging = kind;
        X_prev = static_cast<float>(hx);
        Y_prev = static_cast<float>(hy);
        at_grab = current_design();
        confine_drag();
    };
    // The handle at (hx, hy), absolute pixels, stands where it was grabbed.
    auto at_grab_pixel = [&](int hx, int hy) {
        return hx == to_i16(X_prev) && hy == to_i16(Y_prev);
    };

    auto paraboloid_update = [&] {
        if (at_grab_pixel(ds.Xp, ds.Yp)) {
            restore_design(at_grab);
            return;
        }
        Update1(static_cast<float>(per_scale(ds.Xp - x0, X_scale)),
                static_cast<float>(per_scale(y0 - ds.Yp, Y_scale)));
    };
    auto feed_update = [&] {
        if (at_grab_pixel(ds.Xc, ds.Yc)) {
            restore_design(at_grab);
            return;
        }
        feed_moved(per_scale(x0 - ds.Xc, X_scale), per_scale(ds.Yc - y0, Y_scale));
    };

    // One movement of the cursor to (mx, my): the readout, and during a drag the handle
    // moved along with its geometry update and check. True when the check refused it;
    // the handle and the design are then back at the grab.
    auto movement = [&](int mx, int my) {
        write_readout(*this, mx, my, x0, y0);
        bool refused = false;
        if (dragging == DraggingParaboloid) {
            ds.SAVEDATA = 0;
            ds.MOVED = 1;
            mouse_hide_cursor();
            erase_band(*this, parabola);
            erase_band(*this, sub);
            mouse_show_cursor();
            ds.Xp = static_cast<int16_t>(mx + xd);
            ds.Yp = static_cast<int16_t>(my + yd);
            paraboloid_update();
            const int code = check_err1(ds);
            if (code >= 0) {
                restore_design(at_grab);
                show_refusal(code);
                refused = true;
            } else {
                mouse_hide_cursor();
                parabola = paraboloid_band(*this);
                sub = subreflector_band(*this);
                draw_band(*this, parabola);
                draw_band(*this, sub);
                mouse_show_cursor();
            }
        } else if (dragging == DraggingFeed) {
            ds.SAVEDATA = 0;
            ds.MOVED = 1;
            mouse_hide_cursor();
            erase_band(*this, feed);
            erase_band(*this, sub);
            feed_circle(*this, 0);
            ds.Xc = static_cast<int16_t>(mx + xd);
            ds.Yc = static_cast<int16_t>(my + yd);
            feed = feed_band(*this);
            draw_band(*this, feed);
            mouse_show_cursor();
            feed_update();
            const int code = check_err1(ds);
            if (code >= 0) {
                restore_design(at_grab);
                show_refusal(code);
                refused = true;
            } else {
                mouse_hide_cursor();
                sub = subreflector_band(*this);
                draw_band(*this, sub);
                feed_circle(*this, 14);
                mouse_show_cursor();
            }
        }
        M_px = mx;
        M_py = my;
        have_previous = true;
        return refused;
    };

    // Commits the drag with the handle released at the window pixel (x, y), measured from
    // the window's own origin of F1 rather than the whole pixel the movements use. The
    // feed equations run in full there, so that vs, dc and thetae describe the antenna
    // that is drawn; and the result is checked, since the shift to the exact origin can
    // carry a design that was just inside a limit across it (a Cassegrain subreflector
    // changes its height by wavelengths per pixel). True when refused: the handle and
    // the design are then back at the grab. A handle released where it was grabbed (a
    // click) commits nothing: the design of the grab stays, MOVED and SAVEDATA too.
    auto commit = [&](int x, int y) {
        if (at_grab_pixel(x + Xmin, y + Ymin)) {
            restore_design(at_grab);
            dragging = NotDragging;
            mouse_hide_cursor();
            return false;
        }
        if (dragging == DraggingFeed)
            feed_moved(per_scale(X0 - x, X_scale), per_scale(y - Y0, Y_scale));
        else
            Update1(static_cast<float>(per_scale(x - X0, X_scale)),
                    static_cast<float>(per_scale(Y0 - y, Y_scale)));
        const int code = check_err1(ds);
        if (code >= 0) {
            restore_design(at_grab);
            show_refusal(code);
            return true;
        }
        horn_sizing(ds);
        dragging = NotDragging;
        ds.L = L_cal(ds);
        ds.exponent = feed_exponent(ds, ds.thetae);
        mouse_hide_cursor();
        return false;
    };

    // The end of every drag: the whole antenna window drawn for the design that stands.
    auto end_drag_and_redraw = [&] {
        dragging = NotDragging;
        parabola = sub = feed = Band{};
        autoresolute1();
        setviewport(Xmin + 2, Ymin + 2, Xmax - 2, Ymax - 2, 1);
        x0 = to_i16(Xmin + X0);
        y0 = to_i16(Ymin + Y0);
        mouse_show_cursor();
        M_px = M_x;
        M_py = M_y;
    };

    for (;;) {
        platform::MouseRegs in, out;
        in.ax = 3;
        platform::mouse_interrupt(in, out);
        const int Bt = out.bx;
        M_x = static_cast<int16_t>(out.cx);
        M_y = static_cast<int16_t>(out.dx);

        // Grab: the left button alone near a handle; the paraboloid's wins.
        if (dragging == NotDragging && Bt == 1) {
            const bool near_paraboloid =
                std::abs(ds.Xp - M_x) < toler && std::abs(ds.Yp - M_y) < toler;
            const bool near_feed = std::abs(ds.Xc - M_x) < toler && std::abs(ds.Yc - M_y) < toler;
            if (near_paraboloid || near_feed) {
                if (near_paraboloid)
                    grab(DraggingParaboloid, ds.Xp, ds.Yp, M_x, M_y);
                else
                    grab(DraggingFeed, ds.Xc, ds.Yc, M_x, M_y);
                mouse_hide_cursor();
                // The paraboloid's band, or the feed's line to F1, and the subreflector's.
                Band& moving = near_paraboloid ? parabola : feed;
                moving = near_paraboloid ? paraboloid_band(*this) : feed_band(*this);
                sub = subreflector_band(*this);
                draw_band(*this, moving);
                draw_band(*this, sub);
                mouse_show_cursor();
                M_px = M_x;
                M_py = M_y;
                have_previous = true;
            }
        }

        // The left button's releases since the last query, consumed on every pass.
        in = platform::MouseRegs{};
        in.ax = 6;
        in.bx = 0;
        platform::mouse_interrupt(in, out);
        const int released = out.bx & 0xFF;
        const int release_x = static_cast<int16_t>(out.cx);
        const int release_y = static_cast<int16_t>(out.dx);

        bool redraw = false;
        if (dragging != NotDragging && released != 0) {
            // A release where no movement has taken the handle (the cursor moved and the
            // button came up between two passes) is judged as a movement first, so that
            // no design is committed unchecked.
            const int hx = static_cast<int16_t>(release_x + xd);
            const int hy = static_cast<int16_t>(release_y + yd);
            const bool unjudged = dragging == DraggingParaboloid ? hx != ds.Xp || hy != ds.Yp
                                                                 : hx != ds.Xc || hy != ds.Yc;
            if (!(unjudged && movement(release_x, release_y)))
                commit(release_x + xd - Xmin, release_y + yd - Ymin);
            redraw = true;
        } else if (!have_previous || M_x != M_px || M_y != M_py) {
            redraw = movement(M_x, M_y);
        }

        if (redraw) {
            end_drag_and_redraw();
            continue; // the keyboard is not looked at in this pass
        }

        if (platform::key_waiting()) {
            const int key = platform::read_key();
            if (key == 27 || key == 17) return;
            if (dragging != NotDragging && !keeps_drag(key)) {
                // Every command but the image export ends the drag first, committed where
                // the handle stands as a release there would be: the command then works on
                // the design the user pointed at, and no drag outlives the drawing and the
                // mapping it was grabbed on (the pattern displays move the cursor to the
                // window's centre). Ctrl-A and the dialog redraw the antenna window
                // themselves; for the pattern displays it is redrawn here.
                const bool paraboloid = dragging == DraggingParaboloid;
                const bool refused = commit((paraboloid ? ds.Xp : ds.Xc) - Xmin,
                                            (paraboloid ? ds.Yp : ds.Yc) - Ymin);
                if (key == 6 || key == 7 || key == 21) {
                    end_drag_and_redraw();
                } else {
                    if (!refused) mouse_show_cursor();
                    dragging = NotDragging;
                    parabola = sub = feed = Band{};
                }
            }
            key_command(key);
            setviewport(Xmin, Ymin, Xmax, Ymax, 1);
            x0 = to_i16(Xmin + X0);
            y0 = to_i16(Ymin + Y0);
            // The pattern displays set the mouse range back to the whole window.
            if (dragging != NotDragging) confine_drag();
        }
    }
}
