// One reset of every piece of the program's state, for the test fixtures: what a test
// changed, the next one does not see.
#pragma once

namespace support {

// Puts the program's state back as it is at load, as far as the test program links it:
// - the arithmetic: every trap masked, the default matherr handler, no reports counted;
// - the design record and its buffers, no state-dump extra;
// - then the state of each library above them that the program links, by the parts under
//   support/state/ (each linked by the test programs of its layer and above):
//   - the design (design_state.cpp): the session's feed choice and pattern engine, and
//     the session's feed made afresh from the default choice for the reset record, so
//     that no feed of an earlier test is radiated;
//   - the machine (screen_state.cpp): no backend (the screen closed, no key queued, the
//     mouse driver as after a reset), the framebuffer cleared, the graphics device's
//     state, no state writer;
//   - the screen's displays (display_state.cpp): the windows `screen` and `FeedScr`, the
//     plot description `plot_param`;
//   - the export (output_state.cpp): the fault handler's screen-close hook and the export
//     stream wrapper at their defaults;
//   - the session (session_state.cpp): the configuration list freed, the gain model.
void reset_program_state();

// A part of the reset, run by reset_program_state after the design record's, lowest layer
// first. Each part registers itself with a static StateReset.
struct StateReset {
    enum class Layer { design, machine, display, output, session };
    StateReset(Layer layer, void (*reset)());
};

} // namespace support
