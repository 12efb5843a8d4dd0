// A feed tabulated at several frequencies: a file of one cut set per frequency, the sets
// one after another (exchange::split_cut_sets), read at a design's frequency. Between two
// sets the pattern is interpolated linearly in frequency, sample by sample: the field's
// magnitude (linear, so that zeros stay zeros) and its phase, each set's phase first
// unwrapped along θ from boresight. Outside the sets' frequencies there is no pattern: it
// is never extrapolated.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/cut_file.h"

namespace feeds {

// Why the sets cannot be interpolated against one another, or empty: each set must hold
// the same cuts (in φ, θ grid, components) in the same order as the first.
std::string check_cut_sets(const std::vector<std::vector<exchange::Cut>>& sets);

// The cuts at frequency hz of the sets of cuts, tabulated at freqs_hz (one per set,
// ascending): a set's own cuts at its own frequency (to 1e-9 of it), the interpolation
// between the two sets around hz, nullopt (why says so) outside freqs_hz.
std::optional<std::vector<exchange::Cut>> cuts_at_frequency(const std::vector<exchange::Cut>& cuts,
                                                            const std::vector<double>& freqs_hz,
                                                            double hz, std::string* why);

} // namespace feeds
