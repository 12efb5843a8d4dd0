// One reset of every piece of the program's state, for the test fixtures: what a test
// changed, the next one does not see.
#pragma once

namespace support {

// Puts the program's state back as it is at load:
// - the arithmetic: every trap masked, the default matherr handler, no reports counted;
// - the machine: no backend (the screen closed, no key queued, the mouse driver as after
//   a reset), the framebuffer cleared, the graphics device's state, no state writer;
// - the fault handler's screen-close hook and the export stream wrapper at their
//   defaults;
// - the windows `screen` and `FeedScr` and the plot description `plot_param`;
// - the session: the configuration list freed, the gain model, the feed choice, the
//   pattern engine;
// - the design record and its buffers, no state-dump extra; then the session's feed is
//   made afresh from the default choice for that record, so that no feed of an earlier
//   test is radiated.
void reset_program_state();

} // namespace support
