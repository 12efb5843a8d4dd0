// A feed of several frequencies: at a set's own frequency its cuts exactly, between two
// sets the linear mean of the field's magnitude and of its phase unwrapped along θ, and
// no pattern outside the sets' frequencies.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "feeds/feed_choice.h"
#include "feeds/frequency_table.h"
#include "feeds/tabulated_feed.h"

namespace {

using exchange::cplx;
using exchange::Cut;
using feeds::pi;

// One set: cuts φ = 0 and 90° from 0 to 180° in steps of 2°, co-polar magnitude
// amp·cos²(θ/2) + 0.1 and phase turns·θ (several turns: it wraps), cross-polar 0.01·co.
std::vector<Cut> one_set(double amp, double turns) {
    std::vector<Cut> set;
    for (double phi : {0.0, 90.0}) {
        Cut c;
        c.text = "set";
        c.v_ini = 0;
        c.v_inc = 2;
        c.c = phi;
        for (int i = 0; i <= 90; ++i) {
            const double t = c.theta_deg(i) * pi / 180;
            const cplx co = std::polar(amp * std::pow(std::cos(t / 2), 2) + 0.1, turns * t);
            c.samples.push_back({co, 0.01 * co});
        }
        set.push_back(c);
    }
    return set;
}

std::vector<Cut> file_of(const std::vector<std::vector<Cut>>& sets) {
    std::vector<Cut> all;
    for (const auto& s : sets)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

const std::vector<double> freqs = {10.7e9, 11.7e9, 12.75e9};
const std::vector<std::vector<Cut>> sets = {one_set(1, 3), one_set(2, 5), one_set(0.5, 1)};

TEST(FrequencyTable, ASetsOwnFrequencyGivesThatSetExactly) {
    const std::vector<Cut> file = file_of(sets);
    ASSERT_EQ(exchange::split_cut_sets(file).size(), 3u);
    for (size_t s = 0; s < 3; ++s) {
        std::string why;
        const auto cuts = feeds::cuts_at_frequency(file, freqs, freqs[s], &why);
        ASSERT_TRUE(cuts) << why;
        ASSERT_EQ(cuts->size(), 2u);
        for (size_t c = 0; c < 2; ++c)
            EXPECT_EQ((*cuts)[c].samples, sets[s][c].samples) << s << " " << c;
    }
}

TEST(FrequencyTable, MidwayIsTheLinearMeanOfMagnitudeAndUnwrappedPhase) {
    // Midway between the second and third sets: magnitude the mean of 2·cos² + 0.1 and
    // 0.5·cos² + 0.1, phase 3·θ (the mean of 5θ and θ, which the wrapped phases would not give).
    std::string why;
    const double mid = (freqs[1] + freqs[2]) / 2;
    const auto cuts = feeds::cuts_at_frequency(file_of(sets), freqs, mid, &why);
    ASSERT_TRUE(cuts) << why;
    for (const Cut& c : *cuts) {
        for (int i = 0; i < c.v_num(); ++i) {
            const double t = c.theta_deg(i) * pi / 180;
            const cplx expect = std::polar(1.25 * std::pow(std::cos(t / 2), 2) + 0.1, 3 * t);
            EXPECT_NEAR(std::abs(c.samples[i][0] - expect), 0, 1e-12) << i;
            EXPECT_NEAR(std::abs(c.samples[i][1] - 0.01 * expect), 0, 1e-14) << i;
        }
    }
    // A zero stays a zero: a set's null midway to another's null.
    std::vector<Cut> a = one_set(1, 0), b = one_set(1, 2);
    a[0].samples[10][0] = b[0].samples[10][0] = 0;
    const auto z = feeds::cuts_at_frequency(file_of({a, b}), {1e9, 2e9}, 1.5e9, &why);
    ASSERT_TRUE(z) << why;
    EXPECT_EQ(std::abs((*z)[0].samples[10][0]), 0);
}

TEST(FrequencyTable, OutsideTheSetsOrWithoutAFrequencyIsRefused) {
    for (double hz : {10.6e9, 12.8e9}) {
        std::string why;
        EXPECT_FALSE(feeds::cuts_at_frequency(file_of(sets), freqs, hz, &why));
        EXPECT_NE(why.find("outside the feed's 10.7 GHz to 12.75 GHz"), std::string::npos) << why;
    }
    feeds::FeedChoice c;
    c.kind = feeds::FeedKind::file;
    c.cuts = file_of(sets);
    c.cut_freqs_hz = freqs;
    EXPECT_TRUE(feeds::needs_frequency(c));
    feeds::FeedDesign d;
    d.thetae = 0.5;
    EXPECT_TRUE(feeds::choose_feed(c, d).refused);
    d.frequency_hz = 13e9;
    const feeds::ChosenFeed out = feeds::choose_feed(c, d);
    EXPECT_TRUE(out.refused);
    EXPECT_NE(out.why.find("13 GHz"), std::string::npos) << out.why;
    // Inside: the feed of the set at its frequency.
    d.frequency_hz = freqs[1];
    const feeds::ChosenFeed in = feeds::choose_feed(c, d);
    ASSERT_FALSE(in.refused) << in.why;
    const auto alone = feeds::TabulatedFeed::make(sets[1]);
    ASSERT_TRUE(alone);
    const double t = 0.4;
    EXPECT_EQ(in.feed->far_field(t, 0.3).e_theta, alone->far_field(t, 0.3).e_theta);
    // Sets on different grids cannot be interpolated.
    std::vector<Cut> other = one_set(1, 1);
    other[1].c = 45;
    EXPECT_NE(feeds::check_cut_sets({sets[0], other}), "");
}

// An offset in metres is that many wavelengths at each design's frequency.
TEST(FrequencyTable, OffsetInMetresIsInWavelengthsAtTheDesignsFrequency) {
    feeds::FeedChoice c;
    c.kind = feeds::FeedKind::file;
    c.cuts = sets[0];
    c.offset_physical = true;
    c.offset_m = 0.0125;
    EXPECT_TRUE(feeds::needs_frequency(c));
    feeds::FeedDesign d;
    d.thetae = 0.5;
    const feeds::ChosenFeed none = feeds::choose_feed(c, d);
    EXPECT_TRUE(none.refused);
    EXPECT_NE(none.why.find("needs a frequency"), std::string::npos) << none.why;
    d.frequency_hz = 299792458.0 / 0.025; // λ = 25 mm: the offset is 0.5 λ
    const feeds::ChosenFeed f = feeds::choose_feed(c, d);
    ASSERT_FALSE(f.refused) << f.why;
    const auto half = feeds::TabulatedFeed::make(sets[0], 0.5);
    ASSERT_TRUE(half);
    EXPECT_NEAR(dynamic_cast<const feeds::TabulatedFeed&>(*f.feed).offset(), 0.5, 1e-12);
    EXPECT_NEAR(std::abs(f.feed->far_field(0.7, 0.2).e_theta - half->far_field(0.7, 0.2).e_theta),
                0, 1e-9);
}

} // namespace
