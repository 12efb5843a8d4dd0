// The drag of the antenna window's two handles: the paraboloid's lower aperture point
// (Xp, Yp) and the feed point F2 (Xc, Yc). One table row per handle holds its rules
// (pixel, grab, confinement, refit, rubber bands); the drag itself is a small state
// machine that the session's loop feeds with the cursor's movements, the left button's
// release and the keys.
//
//   state     enters on                                  leaves on
//   idle      start; finish() after the window's redraw  press(): the left button alone
//                                                        within the pick tolerance of a
//                                                        handle (the paraboloid's wins)
//   dragging  the grab                                   a movement the check refuses, the
//                                                        release, a key but the export
//   ended     committed, refused, or unchanged (a        finish()
//             release where the handle was grabbed)
//
// A refusal, and a handle put back where it was grabbed, return to the design stored at
// the grab (its values, not a refit for the grab pixel, which can be degenerate);
// `MOVED` and `SAVEDATA` are not part of it.
#pragma once

#include <cstdint>

#include "display/plot_type.h"

struct DesignState;

// A rubber band: one dotted line in window-relative pixels, remembered so that it can be
// erased where it was drawn.
struct Band {
    bool drawn = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

enum class DragHandle { paraboloid = 0, feed = 1 };
enum class DragState { idle, dragging, ended };
enum class DragOutcome { none, committed, refused, unchanged };

// The design a drag may change, as it stood at the grab.
struct DragDesign {
    float vs = 0, L = 0, focus_len = 0, Do = 0, angle_b = 0, angle_e = 0, thetao = 0;
    float beta = 0, c = 0, e = 0, alpha = 0, thetae = 0, dc = 0;
    float exponent = 0, horn_d = 0, horn_l = 0;
    int16_t Xp = 0, Yp = 0, Xc = 0, Yc = 0;
};
// Pixels over a scale (pixels per wavelength); 0 where that is no finite number.
double per_scale(double pixels, float scale);

DragDesign current_drag_design();
void restore_drag_design(const DragDesign& g);

class Drag {
  public:
    explicit Drag(plot_type& window) : w_(window) {}

    DragState state() const { return state_; }
    bool dragging() const { return state_ == DragState::dragging; }
    DragHandle handle() const { return handle_; }
    DragOutcome outcome() const { return outcome_; }

    // The window's origin of F1 in whole screen pixels, for the mapping that stands.
    int origin_x() const;
    int origin_y() const;

    // The buttons held and the cursor at (x, y): grabs a handle when idle, with the
    // cursor confined and the rubber bands drawn. True when it grabbed.
    bool press(int buttons, int x, int y);
    // Whether a release at cursor (x, y) would leave the handle where no movement took it.
    bool unjudged(int x, int y) const;
    // A movement of the cursor to (x, y) during a drag: the handle follows at its grab
    // offset, the design is refitted and checked. True when refused (state ended).
    bool move(int x, int y);
    // The left button released with the cursor at (x, y): the drag committed there.
    // True when refused. The caller judges an unjudged release as a movement first.
    bool release(int x, int y);
    // A key during a drag. Every key but the image export commits the drag where the
    // handle stands first. True when the antenna window is to be redrawn here (the
    // pattern displays); otherwise the drag is finished already.
    bool before_key(int key);
    // The range set again after a key command (the pattern displays reset it).
    void after_key();
    // After the window's redraw: idle again, no bands.
    void finish();
    // The design a release with the handle where it stands would commit, worked out on a
    // copy (ds stays as it is); false where that release would be refused.
    bool committed_design(DesignState& out) const;

  private:
    bool commit(int x, int y);
    bool refused_now();
    bool at_grab_pixel(int hx, int hy) const;
    void confine() const;
    void draw_bands_at_grab();

    plot_type& w_;
    DragState state_ = DragState::idle;
    DragOutcome outcome_ = DragOutcome::none;
    DragHandle handle_ = DragHandle::paraboloid;
    int xd_ = 0, yd_ = 0;         // handle minus cursor at the grab
    int grab_x_ = 0, grab_y_ = 0; // the handle's pixel at the grab
    DragDesign at_grab_;
    Band own_, sub_; // the handle's own band, and the subreflector's
};
