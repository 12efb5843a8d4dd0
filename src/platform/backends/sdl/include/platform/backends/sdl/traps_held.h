// SDL, X11 and Mesa trip enabled floating-point traps: every call into them runs with
// the traps held (masked) and the flags they raise discarded.
#pragma once

#include <cfenv>

namespace platform::backends::sdl {

class TrapsHeld {
  public:
    TrapsHeld() { feholdexcept(&saved_); }
    ~TrapsHeld() {
        // Not feupdateenv: it would raise the library's flags again, and trap.
        feclearexcept(FE_ALL_EXCEPT);
        fesetenv(&saved_);
    }
    TrapsHeld(const TrapsHeld&) = delete;
    TrapsHeld& operator=(const TrapsHeld&) = delete;

  private:
    fenv_t saved_{};
};

} // namespace platform::backends::sdl
