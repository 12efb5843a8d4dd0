// The interactive session: start-up, the key commands, and the program's own main.
#pragma once

#include "design/gain_model.h"
#include "ui/window.h"

// The configuration list: "Gregorian" then "Cassegrain".
extern stritem* AntType;

// Opens the screen, draws the fixed furniture, gives the state its start-up values and
// runs the parameter dialog once.
void screen_setup1();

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

// The gain model of Ctrl-G and Ctrl-U, from the command line's --model.
void set_session_gain_model(GainModel m);
GainModel session_gain_model();

// Ctrl-G (mode 7, the full cut) or Ctrl-U (21, boresight) by the full model: the pattern
// window shows a progress bar while the computation runs longer than a fifth of a
// second, Esc stops it, and the cut is drawn as the equivalent paraboloid's is.
void Draw_FullGainPattern(char mode);
