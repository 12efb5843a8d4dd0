// The drag of the two handles: the handle table and the drag's state machine.
#include "session/drag.h"

#include <cmath>
#include <cstdlib>

#include "design/checks.h"
#include "design/update.h"
#include "device/graphics.h"
#include "geometry/equations.h"
#include "geometry/reflector_points.h"
#include "platform/key_codes.h"
#include "session/session.h"
#include "state/design_state.h"
#include "ui/mouse.h"
#include "ui/widgets.h"

namespace {

// Window pixel of the paraboloid point on the ray psi.
bool paraboloid_point(const plot_type& w, double psi, double& x, double& y) {
    double rho;
    if (!geometry::checked_paraboloid_distance(ds.focus_len, psi, rho)) return false;
    x = w.X0 - rho * std::cos(psi) * w.X_scale;
    y = w.Y0 + rho * std::sin(psi) * w.Y_scale;
    return std::isfinite(x) && std::isfinite(y);
}

// Window pixel of the subreflector point on the ray psi.
bool subreflector_point(const plot_type& w, double psi, double& x, double& y) {
    double s;
    if (!geometry::checked_subreflector_distance(ds.c, ds.e, ds.beta, psi, s)) return false;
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

// The feed's line to F1.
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

void draw_band(const plot_type& w, const Band& b) {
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

void show_refusal(int code) {
    setviewport(0, 0, ds.XMAX, ds.YMAX, 0);
    show_design_message(ds.pat_err[code]);
}

struct Range {
    int xs, ys, xm, ym;
};

// The paraboloid's point stays up and left of F1; the feed stays below F1's row and left
// of it, with the pick tolerance kept from the window's edges.
Range paraboloid_range(const plot_type& w, int x0, int y0, int xd, int yd) {
    return {w.Xmin + clip_toler + 2, w.Ymin + clip_toler + 2, x0 - 2 - xd, y0 - 2 - yd};
}
Range feed_range(const plot_type& w, int x0, int y0, int xd, int yd) {
    return {w.Xmin + clip_toler + 2, y0 + clip_toler + 2 - yd, x0 - clip_toler - 2 - xd,
            w.Ymax - 2};
}

// The refits for the handle at (x, y) with F1 at (ox, oy), both in the same pixels: the
// movements give whole screen pixels, the release window pixels from the exact origin.
// The differences are taken in float, as the pixels and the mapping are stored.
void paraboloid_refit(const plot_type& w, float x, float y, float ox, float oy) {
    Update1(static_cast<float>(per_scale(x - ox, w.X_scale)),
            static_cast<float>(per_scale(oy - y, w.Y_scale)));
}
void feed_refit(const plot_type& w, float x, float y, float ox, float oy) {
    feed_moved(per_scale(ox - x, w.X_scale), per_scale(y - oy, w.Y_scale));
}

// One handle's rules.
struct HandleRule {
    int16_t DesignState::*x;
    int16_t DesignState::*y;
    Band (*band)(const plot_type&); // the handle's own rubber band
    // The band follows from the handle's pixel alone (the feed's line to F1): it is drawn
    // as the handle moves, before the refit; otherwise after an accepted refit.
    bool band_from_pixel;
    bool marked; // a circle marks the handle (F2), drawn again after an accepted refit
    Range (*range)(const plot_type&, int x0, int y0, int xd, int yd);
    void (*refit)(const plot_type&, float x, float y, float ox, float oy);
};

// In the order of the grab: the paraboloid's handle wins where both are near.
const HandleRule handle_rules[] = {
    {&DesignState::Xp, &DesignState::Yp, paraboloid_band, false, false, paraboloid_range,
     paraboloid_refit},
    {&DesignState::Xc, &DesignState::Yc, feed_band, true, true, feed_range, feed_refit},
};

const HandleRule& rule(DragHandle h) {
    return handle_rules[static_cast<int>(h)];
}

bool near_handle(const HandleRule& r, int x, int y) {
    return std::abs(ds.*r.x - x) < clip_toler && std::abs(ds.*r.y - y) < clip_toler;
}

// The one key that leaves a drag going: the image export saves the screen with the
// rubber bands where they are drawn.
bool keeps_drag(int key) {
    return key == platform::keys::ctrl('W');
}

// The keys whose displays move the cursor to the pattern window: the antenna window is
// redrawn before them.
bool pattern_display(int key) {
    using platform::keys::ctrl;
    return key == ctrl('F') || key == ctrl('G') || key == ctrl('U');
}

} // namespace

double per_scale(double pixels, float scale) {
    double q = 0;
    return geometry::finite_quotient(pixels, scale, q) ? q : 0.0;
}

DragDesign current_drag_design() {
    return {ds.vs,     ds.L,      ds.focus_len, ds.Do,    ds.angle_b, ds.angle_e, ds.thetao,
            ds.beta,   ds.c,      ds.e,         ds.alpha, ds.thetae,  ds.dc,      ds.exponent,
            ds.horn_d, ds.horn_l, ds.Xp,        ds.Yp,    ds.Xc,      ds.Yc};
}

void restore_drag_design(const DragDesign& g) {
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

int Drag::origin_x() const {
    return to_i16(w_.Xmin + w_.X0);
}

int Drag::origin_y() const {
    return to_i16(w_.Ymin + w_.Y0);
}

void Drag::confine() const {
    const Range r = rule(handle_).range(w_, origin_x(), origin_y(), xd_, yd_);
    mouse_setrange(r.xs, r.ys, r.xm, r.ym);
}

bool Drag::at_grab_pixel(int hx, int hy) const {
    return hx == grab_x_ && hy == grab_y_;
}

void Drag::draw_bands_at_grab() {
    mouse_hide_cursor();
    own_ = rule(handle_).band(w_);
    sub_ = subreflector_band(w_);
    draw_band(w_, own_);
    draw_band(w_, sub_);
    mouse_show_cursor();
}

bool Drag::press(int buttons, int x, int y) {
    if (state_ != DragState::idle || buttons != 1) return false;
    for (DragHandle h : {DragHandle::paraboloid, DragHandle::feed}) {
        const HandleRule& r = rule(h);
        if (!near_handle(r, x, y)) continue;
        handle_ = h;
        grab_x_ = ds.*r.x;
        grab_y_ = ds.*r.y;
        xd_ = grab_x_ - x;
        yd_ = grab_y_ - y;
        state_ = DragState::dragging;
        outcome_ = DragOutcome::none;
        at_grab_ = current_drag_design();
        confine();
        draw_bands_at_grab();
        return true;
    }
    return false;
}

bool Drag::unjudged(int x, int y) const {
    const HandleRule& r = rule(handle_);
    return static_cast<int16_t>(x + xd_) != ds.*r.x || static_cast<int16_t>(y + yd_) != ds.*r.y;
}

// The check of the design that stands; a refusal returns to the grab.
bool Drag::refused_now() {
    const int code = check_err1(ds);
    if (code == design_message::accepted) return false;
    restore_drag_design(at_grab_);
    show_refusal(code);
    state_ = DragState::ended;
    outcome_ = DragOutcome::refused;
    return true;
}

bool Drag::move(int x, int y) {
    if (!dragging()) return false;
    const HandleRule& r = rule(handle_);
    ds.SAVEDATA = 0;
    ds.MOVED = 1;
    mouse_hide_cursor();
    erase_band(w_, own_);
    erase_band(w_, sub_);
    if (r.marked) feed_circle(w_, 0);
    ds.*r.x = static_cast<int16_t>(x + xd_);
    ds.*r.y = static_cast<int16_t>(y + yd_);
    if (r.band_from_pixel) {
        own_ = r.band(w_);
        draw_band(w_, own_);
    }
    mouse_show_cursor();
    if (at_grab_pixel(ds.*r.x, ds.*r.y))
        restore_drag_design(at_grab_);
    else
        r.refit(w_, ds.*r.x, ds.*r.y, static_cast<float>(origin_x()),
                static_cast<float>(origin_y()));
    if (refused_now()) return true;
    mouse_hide_cursor();
    if (!r.band_from_pixel) {
        own_ = r.band(w_);
        draw_band(w_, own_);
    }
    sub_ = subreflector_band(w_);
    draw_band(w_, sub_);
    if (r.marked) feed_circle(w_, 14);
    mouse_show_cursor();
    return false;
}

// Commits the drag with the handle at the window pixel (x, y), measured from the
// window's own origin of F1 rather than the whole pixel the movements use. The feed
// equations run in full there, so that vs, dc and thetae describe the antenna that is
// drawn; and the result is checked, since the shift to the exact origin can carry a
// design that was just inside a limit across it (a Cassegrain subreflector changes its
// height by wavelengths per pixel). A handle where it was grabbed (a click) commits
// nothing: the design of the grab stays, MOVED and SAVEDATA too.
bool Drag::commit(int x, int y) {
    if (at_grab_pixel(x + w_.Xmin, y + w_.Ymin)) {
        restore_drag_design(at_grab_);
        state_ = DragState::ended;
        outcome_ = DragOutcome::unchanged;
        mouse_hide_cursor();
        return false;
    }
    rule(handle_).refit(w_, static_cast<float>(x), static_cast<float>(y), w_.X0, w_.Y0);
    if (refused_now()) return true;
    horn_sizing(ds);
    state_ = DragState::ended;
    outcome_ = DragOutcome::committed;
    ds.L = L_cal(ds);
    ds.exponent = feed_exponent(ds, ds.thetae);
    mouse_hide_cursor();
    return false;
}

bool Drag::release(int x, int y) {
    if (!dragging()) return false;
    return commit(x + xd_ - w_.Xmin, y + yd_ - w_.Ymin);
}

// Every command but the image export ends the drag first, committed where the handle
// stands as a release there would be: the command then works on the design the user
// pointed at, and no drag outlives the drawing and the mapping it was grabbed on (the
// pattern displays move the cursor to the window's centre). Ctrl-A and the dialog
// redraw the antenna window themselves; for the pattern displays the caller does.
bool Drag::before_key(int key) {
    if (!dragging() || keeps_drag(key)) return false;
    const HandleRule& r = rule(handle_);
    const bool refused = commit(ds.*r.x - w_.Xmin, ds.*r.y - w_.Ymin);
    if (pattern_display(key)) return true;
    if (!refused) mouse_show_cursor();
    finish();
    return false;
}

void Drag::after_key() {
    if (dragging()) confine();
}

void Drag::finish() {
    state_ = DragState::idle;
    own_ = sub_ = Band{};
}

bool Drag::committed_design(DesignState& out) const {
    const DesignState kept = ds;
    const HandleRule& r = rule(handle_);
    bool accepted = true;
    if (at_grab_pixel(ds.*r.x, ds.*r.y)) {
        restore_drag_design(at_grab_);
    } else {
        r.refit(w_, static_cast<float>(ds.*r.x - w_.Xmin), static_cast<float>(ds.*r.y - w_.Ymin),
                w_.X0, w_.Y0);
        accepted = check_err1(ds) == design_message::accepted;
        if (accepted) {
            horn_sizing(ds);
            ds.L = L_cal(ds);
            ds.exponent = feed_exponent(ds, ds.thetae);
        }
    }
    out = ds;
    ds = kept;
    return accepted;
}
