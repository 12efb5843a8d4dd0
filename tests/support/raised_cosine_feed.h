// An analytic raised-cosine feed for tests of code that takes any feed: E_θ = cos^qe θ·cos φ,
// E_φ = −cos^qh θ·sin φ in front, nothing behind, normalised to the radiated power 4π of
// the feed interface. Its power (π/2η)·(1/(2qe+1) + 1/(2qh+1)) per unit amplitude squared
// is the closed form of the engine's feed.
#pragma once

#include <cmath>

#include "feeds/feed.h"

namespace support {

class AnalyticRaisedCosine final : public feeds::Feed {
  public:
    AnalyticRaisedCosine(double qe, double qh) : qe_(qe), qh_(qh) {
        const double power = feeds::pi / (2 * feeds::eta0) * (1 / (2 * qe + 1) + 1 / (2 * qh + 1));
        amplitude_ = std::sqrt(feeds::radiated_power / power);
    }
    feeds::FarField far_field(double theta, double phi) const override {
        if (!(theta <= feeds::pi / 2)) return {};
        const double c = std::cos(theta);
        return {amplitude_ * std::pow(c, qe_) * std::cos(phi),
                -amplitude_ * std::pow(c, qh_) * std::sin(phi)};
    }
    feeds::NearField field_at(feeds::Vec3 p) const override {
        return feeds::point_source_field(*this, p);
    }

  private:
    double qe_, qh_, amplitude_ = 1;
};

} // namespace support
