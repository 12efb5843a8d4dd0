// A feed's own pattern as polar cuts, to pass a feed on and read it back.
#pragma once

#include <string>
#include <vector>

#include "exchange/cut_file.h"
#include "feeds/feed.h"

namespace feeds {

constexpr double feed_cut_step_deg = 0.5;
constexpr int feed_cut_samples = 361; // θ from 0 to 180° in 0.5° steps

// Cuts at φ = 0, 45 and 90° from θ = 0 to 180° in 0.5° steps, Ludwig-3 co- and
// cross-polar, scaled so that |E|² is the feed's gain over isotropic. Each cut's text is
// `text` followed by its φ.
std::vector<exchange::Cut> feed_pattern_cuts(const feeds::Feed& feed, const std::string& text);

// Writes those cuts complete or not at all; false with the reason in why.
bool write_feed_pattern(const std::string& path, const feeds::Feed& feed, const std::string& text,
                        std::string& why);

} // namespace feeds
