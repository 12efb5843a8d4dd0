/*
 * Samples a feed's far field on three fixed polar cuts, resolves each sample into Ludwig-3
 * components scaled to gain, and passes the finished cuts to the cut-file writer.
 */
#include "feeds/feed_pattern.h"

#include <cmath>

namespace feeds {

std::vector<exchange::Cut> feed_pattern_cuts(const feeds::Feed& feed, const std::string& text) {
    constexpr double deg = feeds::pi / 180;
    // A feed of power 4π has the gain |r·E|²/(2η).
    const double to_gain = 1 / std::sqrt(2 * feeds::eta0);
    std::vector<exchange::Cut> cuts;
    for (const double phi_deg : {0.0, 45.0, 90.0}) {
        exchange::Cut cut;
        cut.text = text + ", phi = " + std::to_string(static_cast<int>(phi_deg)) + " deg";
        cut.v_ini = 0;
        cut.v_inc = feed_cut_step_deg;
        cut.c = phi_deg;
        const double phi = phi_deg * deg, c = std::cos(phi), s = std::sin(phi);
        // With a start of 0 and a 0.5° step, sample i lies at i/2 degrees, so the last one, i =
        // 360, falls on 180°.
        for (int i = 0; i < feed_cut_samples; ++i) {
            const feeds::FarField f = feed.far_field(cut.theta_deg(i) * deg, phi);
            const feeds::CoCross l = feeds::ludwig3(f.e_theta, f.e_phi, c, s);
            // The factor applies to amplitudes: a component with |r·E|² = 2η comes out with
            // magnitude 1, a gain of 0 dBi.
            cut.samples.push_back({l.co * to_gain, l.cx * to_gain});
        }
        cuts.push_back(std::move(cut));
    }
    return cuts;
}

bool write_feed_pattern(const std::string& path, const feeds::Feed& feed, const std::string& text,
                        std::string& why) {
    return exchange::write_cut_file(path, feed_pattern_cuts(feed, text), why);
}

} // namespace feeds
