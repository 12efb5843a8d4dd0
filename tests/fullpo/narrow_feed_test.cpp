// A feed whose beam is narrow for the edge angle: the grids' radial order follows its
// beam, and the subreflector then intercepts the feed power inside the rim cone that the
// feed's own pattern holds.
#include <gtest/gtest.h>

#include <cmath>

#include "design/full_model.h"
#include "fullpo/full_po.h"
#include "fullpo/solved_design.h"
#include "support/fp_traps.h"

namespace {

using feeds::pi;

class NarrowFeed : public TrappedArithmetic {};

// The far field of a uniformly lit disc of radius a (λ) as a feed, E_θ = A cos φ,
// E_φ = −A sin φ with A = ((1 + cos θ)/2)·2J₁(u)/u, u = k·a·sin θ, on the forward
// half-space: the pattern of an antenna's own main beam and side lobes, the shape of a
// far field read back as a feed. Normalised to 4π by Simpson's rule on 200000 intervals.
class DiscFeed final : public feeds::Feed {
  public:
    explicit DiscFeed(double a) : a_(a) { scale_ = std::sqrt(feeds::radiated_power / power()); }
    feeds::FarField far_field(double theta, double phi) const override {
        const double v = scale_ * amplitude(theta);
        return {v * std::cos(phi), -v * std::sin(phi)};
    }
    feeds::NearField field_at(feeds::Vec3 p) const override {
        return feeds::point_source_field(*this, p);
    }
    // ∫₀^θ0 |E|²/(2η) dΩ of the unscaled pattern.
    double power(double theta0 = pi / 2) const {
        const int m = 200000;
        const double h = theta0 / m;
        double sum = 0;
        for (int i = 0; i <= m; ++i) {
            const double t = i * h, w = (i == 0 || i == m) ? 1 : (i % 2 ? 4 : 2);
            sum += w * amplitude(t) * amplitude(t) * std::sin(t);
        }
        return sum * h / 3 * 2 * pi / (2 * feeds::eta0);
    }

  private:
    double amplitude(double theta) const {
        if (theta > pi / 2) return 0;
        const double u = feeds::k0 * a_ * std::sin(theta);
        const double airy = u < 1e-8 ? 1.0 : 2 * std::cyl_bessel_j(1.0, u) / u;
        return (1 + std::cos(theta)) / 2 * airy;
    }
    double a_;
    double scale_ = 1;
};

// Discs of 30 and 60 λ: beams 1° and 0.5° wide with their side lobes, on the start-up
// Gregorian (edge angle 14°). The default densities put 29 rings on the subreflector;
// the beam asks for 86 and 171.
TEST_F(NarrowFeed, SubreflectorInterceptsTheFeedsOwnPowerInsideTheRimCone) {
    for (const double a : {30.0, 60.0}) {
        ASSERT_TRUE(fullpo_test::solve(fullpo_test::startup_gregorian));
        const DiscFeed feed(a);
        const fullpo::FullPoInputs in = full_model_inputs(ds, feed, pattern::CutMode::quick);
        EXPECT_GT(in.density.least_rings, 80) << a;
        const fullpo::FullPoResult r = fullpo::compute_full_po_cut(in);
        ASSERT_TRUE(r.ok) << r.error;
        const double inside = feed.power(ds.thetae) / feed.power();
        EXPECT_NEAR(r.subreflector_spillover_db, -10 * std::log10(inside), 0.005) << a;
        // The power the main reflector intercepts is no more than the subreflector gave it.
        EXPECT_LE(r.main_intercepted, 1 + 1e-3) << a;
    }
}

} // namespace
