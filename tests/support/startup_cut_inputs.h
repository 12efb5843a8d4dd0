// The start-up Gregorian design's gain-cut inputs, as the gain display hands them to the
// engine: the values the start-up dialog's solve gives, written out so that the pattern
// engine's tests and benchmarks need no solver.
#pragma once

#include "pattern/gain_cut.h"

namespace support {

inline pattern::GainCutInputs startup_cut_inputs() {
    pattern::GainCutInputs in;
    in.d = 100;
    in.focus_len = 57.1432f;
    in.e = 0.570083f;
    in.beta = 0.0899866f;
    in.exponent = 38.180f;
    in.thetae = 0.244346f;
    in.phi = 1.5707963f;
    return in;
}

} // namespace support
