// What a drag should have made of a design, from the program's own refits and equations:
// shared by the replay scripts (through the drag_expect tool) and the drag soak test.
// States are `name = value` dumps (the design record and the windows' mappings).
#pragma once

#include <map>
#include <string>

namespace support::drag {

using State = std::map<std::string, double>;

// Reads a `name = value` dump; an unreadable file gives an empty state.
State load_dump(const std::string& path);
std::string format_dump(const State& s); // one `name = value` (%.17g) a line

// The state after the paraboloid's lower point was refitted through (xt, yt), or the
// feed moved to (-xt, -yt), wavelengths from F1 (Update1, feed_moved).
State refit_paraboloid(const State& before, double xt, double yt);
State refit_feed(const State& before, double xt, double yt);

// The equations evaluated on the state as it stands, each on its own: thetau_cal,
// thetao_cal, e_cal, alpha_cal, vs_cal, dc_cal, thetae_cal, L_cal.
State equations(const State& s);

// Screen pixels where the antenna drawing puts the handles for the state's design and
// mapping, truncated: Xp, Yp, Xc, Yc.
State handles_drawn(const State& s);

} // namespace support::drag
