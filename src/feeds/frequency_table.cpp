/*
 * Answers a request for a feed's cuts at one frequency from a flat list of cuts, which is first
 * split into sets and checked for equal grids. A stored set is returned where the frequency
 * matches one; otherwise the two sets around it are blended sample by sample in magnitude and
 * unwrapped phase. The blend indexes both sets alike, so the grid check has to come first.
 */
#include "feeds/frequency_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/constants.h"

namespace feeds {

namespace {

using exchange::cplx;
using exchange::Cut;

bool same_grid(const Cut& a, const Cut& b) {
    // The sample counts must agree exactly because interpolated() uses one index for both cuts.
    return std::fabs(a.c - b.c) < 1e-6 && std::fabs(a.v_ini - b.v_ini) < 1e-9 &&
           std::fabs(a.v_inc - b.v_inc) < 1e-9 && a.v_num() == b.v_num() && a.icomp == b.icomp;
}

// The phase of component k of the cut's samples, unwrapped along θ outward from the
// sample nearest boresight.
std::vector<double> unwrapped_phase(const Cut& cut, int k) {
    const int n = cut.v_num();
    std::vector<double> phase(n);
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(cut.theta_deg(i)) < std::fabs(cut.theta_deg(start))) start = i;
    for (int i = 0; i < n; ++i)
        phase[i] = std::arg(cut.samples[i][k]);
    auto follow = [&](int from, int to) {
        // Moves the phase by whole turns to within π of its neighbour: 3.0 followed by −3.0 rad
        // becomes 3.283, since the remainder of −6 is 0.283.
        phase[to] = phase[from] + std::remainder(phase[to] - phase[from], 2 * constants::pi);
    };
    for (int i = start + 1; i < n; ++i)
        follow(i - 1, i);
    for (int i = start - 1; i >= 0; --i)
        follow(i + 1, i);
    return phase;
}

// The cut a fraction t of the way from a to b (same grid).
Cut interpolated(const Cut& a, const Cut& b, double t) {
    Cut r = a;
    for (int k = 0; k < 2; ++k) {
        const std::vector<double> pa = unwrapped_phase(a, k), pb = unwrapped_phase(b, k);
        for (int i = 0; i < a.v_num(); ++i) {
            const double m = (1 - t) * std::abs(a.samples[i][k]) + t * std::abs(b.samples[i][k]);
            // Blending real and imaginary parts instead would lose magnitude: unit samples at 0
            // and π/2 give 1 at π/4 here for t = 0.5, not 0.707.
            r.samples[i][k] = std::polar(m, (1 - t) * pa[i] + t * pb[i]);
        }
    }
    return r;
}

std::string ghz(double hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g GHz", hz / 1e9);
    return text;
}

} // namespace

std::string check_cut_sets(const std::vector<std::vector<Cut>>& sets) {
    for (size_t s = 1; s < sets.size(); ++s) {
        bool same = sets[s].size() == sets[0].size();
        // A differing set size leaves same false, so the loop never indexes past the end of the
        // first set.
        for (size_t i = 0; same && i < sets[s].size(); ++i)
            same = same_grid(sets[s][i], sets[0][i]);
        if (!same)
            return "cut set " + std::to_string(s + 1) +
                   " differs from the first in its cuts (phi, theta grid or components); the "
                   "sets must match to be interpolated";
    }
    return "";
}

std::optional<std::vector<Cut>> cuts_at_frequency(const std::vector<Cut>& cuts,
                                                  const std::vector<double>& freqs_hz, double hz,
                                                  std::string* why) {
    const std::vector<std::vector<Cut>> sets = exchange::split_cut_sets(cuts);
    const size_t n = std::min(sets.size(), freqs_hz.size());
    if (n == 0 || !check_cut_sets(sets).empty()) {
        if (why) *why = "the feed's cut sets do not match its frequencies";
        return std::nullopt;
    }
    // Tested before the intervals, whose bounds are exclusive; this also lets the table's end
    // frequencies match despite rounding.
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(hz - freqs_hz[i]) <= 1e-9 * freqs_hz[i]) return sets[i];
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!(hz > freqs_hz[i] && hz < freqs_hz[i + 1])) continue;
        // Strictly between 0 and 1: 10.5 GHz between sets at 10 and 12 GHz gives t = 0.25.
        const double t = (hz - freqs_hz[i]) / (freqs_hz[i + 1] - freqs_hz[i]);
        std::vector<Cut> r;
        for (size_t c = 0; c < sets[i].size(); ++c)
            r.push_back(interpolated(sets[i][c], sets[i + 1][c], t));
        return r;
    }
    // A table of one set has no interval, so every frequency but its own ends here.
    if (why)
        *why = "the design's frequency " + ghz(hz) + " lies outside the feed's " +
               ghz(freqs_hz[0]) + " to " + ghz(freqs_hz[n - 1]) +
               " (--feed-freqs): a pattern is not extrapolated";
    return std::nullopt;
}

} // namespace feeds
