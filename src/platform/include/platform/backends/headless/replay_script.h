// Replay scripts: the input of a whole session written as lines, one event or action a
// line, parsed completely before the session starts.
//
//   key N | key ^X | key esc|enter|space|bksp|tab   one key byte
//   ext N                                           an extended key: 0, then N
//   type TEXT                                       each character one key
//   mouse X Y                                       move to a screen pixel
//   down [left|right|middle] / up [...]             a button (left when not named)
//   wait N                                          N input requests pass with no event
//   snap FILE.bmp                                   write the screen as a bitmap
//   state FILE                                      write the design state
//
// `#` at the start of a word begins a comment; blank lines are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::backends::headless {

struct ReplayStep {
    enum class Kind { keys, mouse_move, button, wait, snap, state };
    Kind kind = Kind::keys;
    int line = 0;              // line of the script, from 1
    std::vector<uint8_t> keys; // keys: delivered together (an extended key is two bytes)
    int x = 0, y = 0;          // mouse_move
    int button = 0;            // button: 0 left, 1 right, 2 middle
    bool down = false;
    int count = 0;    // wait
    std::string file; // snap, state
};

// Parses a whole script; on the first malformed line returns false with
// "NAME:LINE: message" in error, the name and the line's words escaped.
bool parse_replay_script(const std::string& text, const std::string& name,
                         std::vector<ReplayStep>& steps, std::string& error);

} // namespace platform::backends::headless
