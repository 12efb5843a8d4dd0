// The tabulated feed: a feed written as cuts and read back is the feed it was, its power
// is that of the feed interface, the planes are combined as a BOR1 pattern, the phase
// reference moves with the offset, and files it cannot use are refused with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "budget/efficiency_budget.h"
#include "feeds/feed_pattern.h"
#include "feeds/tabulated_feed.h"
#include "support/fp_traps.h"
#include "support/scratch_files.h"

namespace {

using exchange::cplx;
using exchange::Cut;
using feeds::TabulatedFeed;

// The raised cosine of the feed interface; the exponents given are ones it takes.
feeds::RaisedCosineFeed raised_cosine(double qe, double qh) {
    return *feeds::RaisedCosineFeed::make(qe, qh);
}

constexpr double deg = M_PI / 180;

class Tabulated : public TrappedArithmetic {};

double power_db(const feeds::FarField& f) {
    return 10 * std::log10(std::norm(f.e_theta) + std::norm(f.e_phi));
}

// ∫ |E|²/(2η) dΩ by the midpoint rule on a 720 × 360 grid of the sphere.
double radiated_power(const feeds::Feed& feed) {
    const int nt = 720, np = 360;
    double sum = 0;
    for (int i = 0; i < nt; ++i) {
        const double t = (i + 0.5) * M_PI / nt;
        for (int j = 0; j < np; ++j) {
            const feeds::FarField f = feed.far_field(t, (j + 0.5) * 2 * M_PI / np);
            sum += (std::norm(f.e_theta) + std::norm(f.e_phi)) * std::sin(t);
        }
    }
    return sum * (M_PI / nt) * (2 * M_PI / np) / (2 * feeds::eta0);
}

TEST_F(Tabulated, ARaisedCosineWrittenAndReadBackIsTheAnalyticFeed) {
    support::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    struct Case {
        double qe, qh;
    };
    // The start-up feed (10 dB at 14°), a wide one and unequal planes.
    for (const Case& c : {Case{38.18, 38.18}, Case{1, 1}, Case{2, 3.5}}) {
        const feeds::RaisedCosineFeed analytic = raised_cosine(c.qe, c.qh);
        const std::string name = dir / "feed.cut";
        std::string why;
        ASSERT_TRUE(feeds::write_feed_pattern(name, analytic, "raised cosine", why)) << why;
        exchange::CutError err;
        const auto cuts = exchange::read_cut_file(name, err);
        ASSERT_TRUE(cuts) << err.text(name);
        ASSERT_EQ(cuts->size(), 3u);
        EXPECT_EQ((*cuts)[1].text, "Field data in cuts: raised cosine, phi = 45 deg");
        const auto feed = TabulatedFeed::make(*cuts, 0, &why);
        ASSERT_TRUE(feed) << why;

        // Between the samples and between the planes, wherever the pattern is within
        // 40 dB of its peak, the power pattern agrees within 0.01 dB.
        const double peak = power_db(analytic.far_field(0, 0));
        int compared = 0;
        for (double t = 0; t < 90; t += 0.37) {
            for (double p : {0.0, 17.0, 45.0, 90.0, 133.0, 250.0}) {
                const feeds::FarField a = analytic.far_field(t * deg, p * deg);
                if (power_db(a) < peak - 40) continue;
                ++compared;
                EXPECT_NEAR(power_db(feed->far_field(t * deg, p * deg)), power_db(a), 0.01)
                    << c.qe << "/" << c.qh << " at " << t << ", " << p;
            }
        }
        EXPECT_GT(compared, 100);
        // The budget of the start-up reflector it feeds, too.
        budget::Paraboloid p;
        p.d = 100;
        p.f = 100 / (4 * std::tan(7 * deg));
        const budget::Budget ba = *budget::compute_budget(p, analytic);
        const budget::Budget bt = *budget::compute_budget(p, *feed);
        EXPECT_NEAR(10 * std::log10(bt.total() / ba.total()), 0, 0.01);
        EXPECT_NEAR(10 * std::log10(bt.spillover / ba.spillover), 0, 0.01);
    }
}

// A BOR1 pattern with all four functions different and complex, on a grid of 2°. Each is
// even in θ, so smooth through the pole, and the two planes agree on the axis, as the
// field of any feed must.
std::vector<Cut> bor1_cuts(double v_ini, int n, double step = 2) {
    auto co0 = [](double t) { return cplx(std::cos(t), 0.3 * std::sin(t) * std::sin(t)); };
    auto co90 = [](double t) {
        return cplx(0.8 * std::cos(t) * std::cos(t) + 0.2, std::cos(t) - 1);
    };
    auto cx0 = [](double t) {
        return cplx(0.05 * std::sin(t) * std::sin(t), 0.02 * (1 - std::cos(t)));
    };
    auto cx90 = [](double t) {
        return cplx(-0.03 * std::pow(std::sin(t), 2) * std::cos(t),
                    0.01 * std::pow(std::sin(t), 2));
    };
    std::vector<Cut> cuts(2);
    for (int k = 0; k < 2; ++k) {
        cuts[size_t(k)].c = 90 * k;
        cuts[size_t(k)].v_ini = v_ini;
        cuts[size_t(k)].v_inc = step;
        for (int i = 0; i < n; ++i) {
            const double t = std::fabs(v_ini + i * step) * deg;
            cuts[size_t(k)].samples.push_back(k == 0 ? std::array<cplx, 2>{co0(t), cx0(t)}
                                                     : std::array<cplx, 2>{co90(t), cx90(t)});
        }
    }
    return cuts;
}

TEST_F(Tabulated, PlanesCombineAsABor1PatternNormalisedTo4Pi) {
    const auto feed = TabulatedFeed::make(bor1_cuts(0, 91));
    ASSERT_TRUE(feed);
    EXPECT_NEAR(radiated_power(*feed), feeds::radiated_power, 1e-3);
    // Written as its own cuts, it gives back the file's cuts up to one scale factor, at the
    // samples exactly; the 45° plane is the BOR1 mean of the two.
    const auto back = feeds::feed_pattern_cuts(*feed, "back");
    const auto in = bor1_cuts(0, 91);
    const cplx scale = back[0].samples[0][0] / in[0].samples[0][0];
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 91; ++i) {
            for (int comp = 0; comp < 2; ++comp) {
                const cplx want = scale * in[size_t(k)].samples[size_t(i)][size_t(comp)];
                const cplx got = back[size_t(2 * k)].samples[size_t(4 * i)][size_t(comp)];
                EXPECT_NEAR(std::abs(got - want), 0, 1e-12 * std::abs(scale)) << k << " " << i;
            }
        }
    }
    const auto& mid = back[1].samples[size_t(4 * 30)]; // θ = 60°, φ = 45°
    const cplx co0 = in[0].samples[30][0], cx0 = in[0].samples[30][1];
    const cplx co90 = in[1].samples[30][0], cx90 = in[1].samples[30][1];
    EXPECT_NEAR(std::abs(mid[0] - scale * (co0 + co90 - cx0 + cx90) / 2.0), 0, 1e-12);
    EXPECT_NEAR(std::abs(mid[1] - scale * (co0 - co90 + cx0 + cx90) / 2.0), 0, 1e-12);
}

TEST_F(Tabulated, FullCutsGiveTheMeanOfTheirHalves) {
    // A cut from −180 to 180°: its negative half is the plane φ + 180°, which a BOR1
    // pattern shares with φ; the feed is that of the mean of the halves.
    std::vector<Cut> full = bor1_cuts(-180, 181);
    std::vector<Cut> mean = bor1_cuts(0, 91);
    // The negative half's co-polar field scaled by 1 − sin²θ/2 (smooth through the pole):
    // the mean of the halves is the positive half scaled by 1 − sin²θ/4.
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 90; ++i)
            full[size_t(k)].samples[size_t(i)][0] *=
                1 - std::pow(std::sin(full[0].theta_deg(i) * deg), 2) / 2;
        for (int i = 0; i < 91; ++i)
            mean[size_t(k)].samples[size_t(i)][0] *=
                1 - std::pow(std::sin(mean[0].theta_deg(i) * deg), 2) / 4;
    }
    const auto a = TabulatedFeed::make(full), b = TabulatedFeed::make(mean);
    ASSERT_TRUE(a && b);
    for (double t : {4.0, 30.0, 61.0, 120.0}) {
        const feeds::FarField fa = a->far_field(t * deg, 0.3), fb = b->far_field(t * deg, 0.3);
        EXPECT_NEAR(std::abs(fa.e_theta - fb.e_theta), 0, 1e-9 * std::abs(fb.e_theta)) << t;
        EXPECT_NEAR(std::abs(fa.e_phi - fb.e_phi), 0, 1e-9 * std::abs(fb.e_phi) + 1e-12) << t;
    }
    // Cuts at 180° and 270°, and a descending cut, are read as the same planes.
    std::vector<Cut> other = bor1_cuts(0, 91);
    other[0].c = 180;
    other[1].c = -90;
    std::reverse(other[1].samples.begin(), other[1].samples.end());
    other[1].v_ini = 180;
    other[1].v_inc = -2;
    const auto c = TabulatedFeed::make(other), d = TabulatedFeed::make(bor1_cuts(0, 91));
    ASSERT_TRUE(c && d);
    EXPECT_NEAR(std::abs(c->far_field(0.7, 1.1).e_phi - d->far_field(0.7, 1.1).e_phi), 0, 1e-12);
}

TEST_F(Tabulated, OffsetMovesThePhaseReferenceAlongTheAxis) {
    const auto at = TabulatedFeed::make(bor1_cuts(0, 91), 0);
    const auto moved = TabulatedFeed::make(bor1_cuts(0, 91), 0.25);
    ASSERT_TRUE(at && moved);
    EXPECT_EQ(moved->offset(), 0.25);
    // The file's reference a quarter wave in front: each direction's path from there is
    // shorter by λ/4·cos θ, a phase advance of (π/2)·cos θ.
    for (double t : {0.0, 30.0, 60.0, 90.0, 150.0}) {
        const cplx ratio = moved->far_field(t * deg, 0).e_theta / at->far_field(t * deg, 0).e_theta;
        EXPECT_NEAR(std::arg(ratio), M_PI / 2 * std::cos(t * deg), 1e-12) << t;
        EXPECT_NEAR(std::abs(ratio), 1, 1e-12);
    }
}

// A set is a run of distinct φ; a φ met again (modulo 360°) begins the next set.
TEST_F(Tabulated, CutSetsAreCountedByRepeatedPhi) {
    struct Case {
        std::vector<double> phis;
        int sets;
    };
    for (const Case& c :
         {Case{{}, 0}, Case{{0, 45, 90}, 1}, Case{{0, 90, 180, 270}, 1}, Case{{0, 90, 0, 90}, 2},
          Case{{0, 45, 90, 360, 45, 90}, 2}, Case{{0, 0, 0}, 3}, Case{{90, -270}, 2}}) {
        std::vector<Cut> cuts(c.phis.size());
        for (size_t k = 0; k < cuts.size(); ++k)
            cuts[k].c = c.phis[k];
        EXPECT_EQ(exchange::count_cut_sets(cuts), c.sets) << ::testing::PrintToString(c.phis);
    }
}

TEST_F(Tabulated, FilesItCannotUseAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::vector<Cut> cuts;
        double offset;
        const char* says;
    };
    std::vector<Cut> one_plane = bor1_cuts(0, 91);
    one_plane.pop_back();
    std::vector<Cut> display_cut = bor1_cuts(-3, 4); // θ over −T … T, as the gain display
    std::vector<Cut> short_half = bor1_cuts(-10, 90);
    std::vector<Cut> silent = bor1_cuts(0, 91);
    for (Cut& c : silent)
        for (auto& s : c.samples)
            s = {0, 0};
    std::vector<Cut> forty_five = bor1_cuts(0, 91);
    forty_five[1].c = 45;
    // Three frequencies, one set of φ = 0 and 90 each (the last one's 0 written as 360).
    std::vector<Cut> three_sets = bor1_cuts(0, 91);
    for (int k = 0; k < 2; ++k)
        for (const Cut& c : bor1_cuts(0, 91))
            three_sets.push_back(c);
    three_sets[4].c = 360;
    const Case cases[] = {
        {"no cut", {}, 0, "there is no cut at phi = 0 (or 180) deg"},
        {"one plane", one_plane, 0, "there is no cut at phi = 90 (or 270) deg"},
        {"45 only", forty_five, 0, "there is no cut at phi = 90"},
        {"display cut", display_cut, 0,
         "the cuts at phi = 0 (or 180) deg cover theta from -3 to 3 deg; a feed needs theta "
         "from 0 to 180 deg"},
        {"short", short_half, 0, "cover theta from -10 to 168 deg"},
        {"silent", silent, 0, "the pattern radiates no power"},
        {"three sets", three_sets, 0, "the file holds 3 cut sets"},
        {"offset", bor1_cuts(0, 91), NAN, "the feed offset is not a finite number"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(TabulatedFeed::make(c.cuts, c.offset, &why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
    // Values near the largest double are scaled, not squared into an overflow.
    std::vector<Cut> loud = bor1_cuts(0, 91);
    for (Cut& c : loud)
        for (auto& s : c.samples)
            s[0] *= 1e300;
    const auto feed = TabulatedFeed::make(loud);
    ASSERT_TRUE(feed);
    EXPECT_NEAR(radiated_power(*feed), feeds::radiated_power, 1e-3);
}

} // namespace
