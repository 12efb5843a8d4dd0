// The interactive session: start-up, the parameter dialog, the loop and its key
// commands, and the program's own main.
#pragma once

#include <functional>

#include "design/gain_model.h"
#include "display/plot_type.h"
#include "session/drag.h"
#include "ui/mouse.h"
#include "ui/window.h"

// The configuration list: "Gregorian" then "Cassegrain".
extern stritem* AntType;

// Opens the screen, draws the fixed furniture, gives the state its start-up values and
// runs the parameter dialog once.
void screen_setup1();

// The parameter dialog on the antenna window `screen`. mode is 1 at start-up and the key
// code that opened it otherwise; ctrl('G') leaves out the feed-pattern display at the end.
void KeybControl1(int mode);

// The interactive loop on `screen`: runs until Esc or Ctrl-Q.
void run1();

// The key commands of the loop, for every key but Esc and Ctrl-Q.
void key_command(int key);

// The program proper: start-up, the interactive loop, closing the screen. Returns the
// exit status (0).
int vortan_main();

// The caption written at the top of the screen.
extern const char* const caption_text;
// Writes the caption again, as the start-up wrote it, over whatever a design message's
// erase left of it; the viewport, colour and text style are kept.
void redraw_caption();
// A design message said as the session says a refusal: the bell, the message where the
// viewport stands (msg at its corner), and the caption redrawn over its erase.
void show_design_message(const char* text);

// The gain model of Ctrl-G and Ctrl-U, from the command line's --model.
void set_session_gain_model(GainModel m);
GainModel session_gain_model();

// Ctrl-G (the full cut) or Ctrl-U (quick: the boresight) by the full model: the pattern
// window shows a progress bar while the computation runs longer than a fifth of a
// second, Esc stops it, and the cut is drawn as the equivalent paraboloid's is.
void Draw_FullGainPattern(pattern::CutMode mode);

// The mouse services the loop reads: the status and the left button's release data.
struct MouseServices {
    std::function<MouseStatus()> status = mouse_status;
    std::function<MouseRelease(int button)> release_data = mouse_release_data;
};

// The loop's passes over one window: the mouse, the drag it feeds, the readout and one
// waiting key.
class Session {
  public:
    explicit Session(plot_type& window, MouseServices mouse = {})
        : w_(window), mouse_(std::move(mouse)), drag_(window) {}

    // One pass; false when the designer quit (Esc or Ctrl-Q).
    bool pass();
    const Drag& drag() const { return drag_; }

  private:
    bool movement(int x, int y);
    void end_drag_and_redraw();
    bool keyboard();

    plot_type& w_;
    MouseServices mouse_;
    Drag drag_;
    int M_x = 0, M_y = 0;     // the cursor at this pass
    int M_px = -1, M_py = -1; // at the last movement; the first pass counts as one
    bool have_previous = false;
};
