// Turning SDL keyboard events into console key bytes: one table of keys and their codes,
// and the few rules around it (text events give printable characters; Alt's text is
// dropped; keypad keys follow NumLock).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform::backends::sdl {

class KeyTranslator {
  public:
    // Appends the key bytes of one SDL event (SDL_KEYDOWN or SDL_TEXTINPUT; others give
    // none). An extended key gives 0 and then its scan code.
    void translate(const SDL_Event& e, std::vector<uint8_t>& out);

  private:
    bool drop_text_ = false; // the last key-down was a Ctrl or Alt chord
};

} // namespace platform::backends::sdl
