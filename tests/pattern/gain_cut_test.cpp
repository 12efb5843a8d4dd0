// The gain cut: its ranges and density, the peak bookkeeping, the figure lines, the table.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/arithmetic_traps.h"
#include "pattern/gain_cut.h"
#include "pattern/general_feed.h"
#include "pattern/integration.h"
#include "pattern/patter.h"
#include "support/startup_cut_inputs.h"

namespace {

// The tests' engine object.
pattern::EngineState engine;

using pattern::cut_samples;

TEST(CutRanges, HalfWidthIsAMultipleOfTwoHundredths) {
    struct Case {
        float d, gain;
        float T;
        int top;
    };
    // d = 100: 300/100 = 3.00; d = 70: 300/70 gives k = 429, made even to 430.
    const Case cases[] = {{100, 49.04f, 3.00f, 50},
                          {70, 41.3f, 4.30f, 50},
                          {20, 35.1f, 15.0f, 40},
                          {300, -3.2f, 1.0f, 0}};
    for (const Case& c : cases) {
        const pattern::CutRanges r = pattern::cut_ranges(c.d, c.gain);
        EXPECT_NEAR(r.T, c.T, 1e-6) << c.d;
        EXPECT_EQ(r.top, c.top) << c.gain;
        EXPECT_NEAR(r.deltax, 2 * c.T / (cut_samples - 1), 1e-7) << c.d;
        EXPECT_NEAR(r.delta, r.deltax * M_PI / 180, 1e-9) << c.d;
    }
}

TEST(Density, RadialIntervalsAreEvenAndAtLeastFourteen) {
    const float r_cases[][2] = {{0, 14},  {13.9f, 14}, {14, 14},    {14.2f, 16},
                                {15, 16}, {16.5f, 18}, {17.2f, 18}, {30, 30}};
    for (const auto& c : r_cases)
        EXPECT_EQ(pattern::radial_intervals(c[0]), c[1]) << c[0];
    // A uniform feed (0 dB taper gives exponent 0) has no 3 dB angle: least density.
    EXPECT_EQ(pattern::NRADAL_for(0, 0.24f), 14);
    // The start-up feed: x3 = acos(10^(−0.15/38.18)) = 0.0888 rad, r = 8.25.
    EXPECT_EQ(pattern::NRADAL_for(38.18f, 0.244346f), 14);
    // A narrow feed beam on a wide edge angle: x3 = 0.09997 rad for q = 69, r = 16.50,
    // ceil 17, made even.
    EXPECT_EQ(pattern::NRADAL_for(69, 0.55f), 18);
    // An exponent whose 3 dB angle rounds to zero asks for more than the engine holds.
    EXPECT_GT(pattern::NRADAL_for(1e30f, 0.3f), 31);
}

TEST(Density, EquivalentFocalLength) {
    // focus_len·|e² − 1| / (e² + 1 − 2e cos β), by hand for the start-up Gregorian design.
    pattern::GainCutInputs in;
    in.focus_len = 57.1432f;
    in.e = 0.570083f;
    in.beta = 0.0899866f;
    const double e = in.e;
    const double expected = 57.1432 * (1 - e * e) / (e * e + 1 - 2 * e * std::cos(0.0899866));
    EXPECT_NEAR(pattern::Feq_cal(in), expected, 1e-4);
    EXPECT_NEAR(expected, 203.6, 0.1);

    // Eccentricity 1 leaves no magnification (0/0 at a tilt of 0, 0 otherwise): the main
    // reflector's focal length stands in, so that the integration has a surface.
    in.e = 1;
    for (float beta : {0.0f, 0.1f}) {
        in.beta = beta;
        EXPECT_EQ(pattern::Feq_cal(in), 57.1432f) << beta;
    }
}

// Feeds a fixture cut through the bookkeeping and reports (max, side_lobe_max).
struct Tracked {
    float max, side_lobe_max, cross;
    std::vector<int> new_max_at;
};
Tracked track(const std::vector<float>& y1, const std::vector<float>& y2) {
    pattern::PeakTracker t;
    t.first(y1[0], y2[0]);
    Tracked r{0, 0, 0, {}};
    for (size_t i = 1; i < y1.size(); ++i) {
        if (t.next(y1[i], y2[i])) r.new_max_at.push_back(int(i));
    }
    r.max = t.max;
    r.side_lobe_max = t.side_lobe_max;
    r.cross = t.cross_pole_peak;
    return r;
}

TEST(PeakBookkeeping, LobesGrowingTowardTheMainBeam) {
    // Lobes at 10 (i=1), 20 (i=4), main beam 40 (i=7), then a lower lobe 30 (i=10).
    const std::vector<float> y1 = {0, 10, 5, 8, 20, 1, 2, 40, 10, 12, 30, 0};
    const std::vector<float> y2 = {-50, -60, -40, -45, -70, -30, -80, -90, -35, -50, -60, -55};
    const Tracked t = track(y1, y2);
    EXPECT_EQ(t.max, 40);
    EXPECT_EQ(t.side_lobe_max, 20); // the lobe displaced by the main beam
    EXPECT_EQ(t.cross, -30);
    // A new maximum is known one sample after the peak, when the gain falls again.
    EXPECT_EQ(t.new_max_at, (std::vector<int>{2, 5, 8}));
}

TEST(PeakBookkeeping, HigherLobeAfterTheMainBeamAndFlatPeaks) {
    // The first sample is the running maximum to begin with; a lower lobe never displaces it.
    Tracked t = track({50, 45, 46, 44, 30}, {0, 0, 0, 0, 0});
    EXPECT_EQ(t.max, 50);
    EXPECT_EQ(t.side_lobe_max, -200); // no local maximum ever replaced the peak
    // A peak over two equal samples is no local maximum: the equal step clears going_up.
    t = track({0, 10, 10, 0}, {0, 0, 0, 0});
    EXPECT_EQ(t.max, 0);
    EXPECT_TRUE(t.new_max_at.empty());
}

TEST(Beamwidth, InterpolatesBothCrossings) {
    // A triangle 0, 3, 6, 9, 6, 3, 0 dB at 0.1 rad spacing: the 3.0103 dB points lie
    // 0.0010033 rad outside the samples at 6 dB.
    const float x[] = {-0.3f, -0.2f, -0.1f, 0, 0.1f, 0.2f, 0.3f};
    const float y[] = {0, 3, 6, 9, 6, 3, 0};
    const pattern::Beamwidth bw = pattern::half_power_beamwidth(x, y, 7, 9, 0.1f);
    EXPECT_FALSE(bw.lower_bound());
    EXPECT_NEAR(bw.b1, -0.1 - 0.1 * 0.0103 / 3, 1e-6);
    EXPECT_NEAR(bw.b2, 0.1 + 0.1 * 0.0103 / 3, 1e-6);
}

TEST(Beamwidth, SideThatNeverFallsIsClosedAtTheCutEnd) {
    const float x[] = {-0.2f, -0.1f, 0, 0.1f, 0.2f};
    const float y[] = {8, 8.5f, 9, 6, 0};
    const pattern::Beamwidth bw = pattern::half_power_beamwidth(x, y, 5, 9, 0.1f);
    EXPECT_TRUE(bw.left_open);
    EXPECT_FALSE(bw.right_open);
    EXPECT_EQ(bw.b1, -0.2f);
    EXPECT_NEAR(bw.b2, 0.1 + 0.1 * 0.0103 / 6, 1e-6); // between 6 dB and 0 dB
    // The peak at the very first sample leaves nothing to search on its left.
    const float z[] = {9, 6, 0};
    const pattern::Beamwidth edge = pattern::half_power_beamwidth(x, z, 3, 9, 0.1f);
    EXPECT_TRUE(edge.left_open);
    EXPECT_EQ(edge.b1, -0.2f);
}

struct Arrays {
    float x[cut_samples], y1[cut_samples], y2[cut_samples];
    Arrays() {
        for (int i = 0; i < cut_samples; ++i)
            x[i] = y1[i] = y2[i] = 12345;
    }
};

class StartupCut : public ::testing::Test {
  protected:
    Arrays a;
};

TEST_F(StartupCut, FiguresArePlausibleAndFormatted) {
    std::vector<pattern::CutSample> seen;
    const pattern::GainCutResult r =
        pattern::compute_gain_cut(engine, support::startup_cut_inputs(), pattern::CutMode::full,
                                  a.x, a.y1, a.y2, [&](const pattern::CutSample& s) {
                                      seen.push_back(s);
                                      return false;
                                  });
    ASSERT_FALSE(r.stopped);
    ASSERT_EQ(r.line_count, 3);
    ASSERT_EQ(seen.size(), size_t(cut_samples));
    EXPECT_EQ(r.setup.NRADAL, 14);
    EXPECT_EQ(r.setup.ranges.top, 50);

    const double uniform = 10 * std::log10(std::pow(M_PI * 100, 2)); // 49.94 dBi
    struct Plausible {
        const char* what;
        double value, low, high;
    };
    const Plausible checks[] = {
        {"peak gain, dBi", r.max, uniform - 3, uniform},
        {"efficiency, %", r.efficiency, 50, 100},
        {"spillover, dB", r.setup.spillover, 0.05, 2},
        // About 70 λ/D degrees for a tapered aperture.
        {"HPBW, deg", r.hpbw.degrees(), 0.5, 0.9},
        {"side-lobe level below peak, dB", r.max - r.side_lobe_max, 15, 40},
    };
    for (const Plausible& c : checks) {
        EXPECT_GE(c.value, c.low) << c.what;
        EXPECT_LE(c.value, c.high) << c.what;
    }
    EXPECT_NEAR(r.efficiency, 100 * std::pow(10, (r.max - uniform) / 10), 1e-6);
    // The cut is symmetric in the equivalent centred reflector: the peak is on boresight.
    EXPECT_NEAR(a.x[50], 0, 1e-6);
    EXPECT_EQ(r.max, a.y1[50]);
    EXPECT_NEAR(a.x[0] * 180 / M_PI, -3.0, 1e-5);
    EXPECT_NEAR(a.x[100] * 180 / M_PI, 3.0, 1e-4);
    EXPECT_NEAR(seen[100].x_deg, 3.0f, 1e-4);

    char expect[3][pattern::figure_line_size];
    std::snprintf(expect[0], sizeof expect[0], "Gain=%.2f  dBi,  Eff=%.2f %%", r.max, r.efficiency);
    std::snprintf(expect[1], sizeof expect[1], "HPBW=%.3f deg,  Spl Ls =%.2f dB", r.hpbw.degrees(),
                  r.setup.spillover);
    std::snprintf(expect[2], sizeof expect[2], "SLL =%.2f  dBi,  Cx Pk very low", r.side_lobe_max);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(r.lines[i], expect[i]);
    // The figures of the start-up Gregorian design.
    EXPECT_STREQ(r.lines[0], "Gain=49.04  dBi,  Eff=81.29 %");
    EXPECT_STREQ(r.lines[1], "HPBW=0.656 deg,  Spl Ls =0.44 dB");
    EXPECT_STREQ(r.lines[2], "SLL =24.52  dBi,  Cx Pk very low");
    EXPECT_EQ(pattern::relative_figure_line(r), "SLL rel=-24.52 dB,  Cx Pk rel very low");
}

TEST_F(StartupCut, StoppedCutKeepsOnlyTheSamplesSoFar) {
    const pattern::GainCutResult r = pattern::compute_gain_cut(
        engine, support::startup_cut_inputs(), pattern::CutMode::full, a.x, a.y1, a.y2,
        [](const pattern::CutSample& s) { return s.index == 5; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.line_count, 0);
    EXPECT_NE(a.y1[5], 12345);
    EXPECT_EQ(a.y1[6], 12345);
    EXPECT_EQ(a.x[6], 12345);
}

TEST_F(StartupCut, QuickCutGivesBoresightGainAndSpilloverOnly) {
    const pattern::GainCutResult r = pattern::compute_gain_cut(
        engine, support::startup_cut_inputs(), pattern::CutMode::quick, a.x, a.y1, a.y2);
    ASSERT_EQ(r.line_count, 2);
    EXPECT_EQ(r.max, r.setup.y1); // the boresight value, not the first sample
    EXPECT_NE(a.y1[0], 12345);
    EXPECT_LT(a.y1[0], r.max);
    EXPECT_EQ(a.y1[1], 12345);
    char spill[pattern::figure_line_size];
    std::snprintf(spill, sizeof spill, "Spillover Loss =%.2f dB", r.setup.spillover);
    EXPECT_STREQ(r.lines[1], spill);
}

TEST(FigureLines, CrossPolarPeakAndOpenBeamwidth) {
    pattern::GainCutResult r;
    r.max = 40;
    r.efficiency = 55.5;
    r.setup.spillover = 0.4349f;
    r.side_lobe_max = 21.25f;
    r.hpbw.b1 = -0.01f;
    r.hpbw.b2 = 0.01f;
    struct Case {
        float cross;
        bool right_open;
        const char* line1;
        const char* line2;
        const char* relative; // the batch commands' line after them
    };
    const Case cases[] = {
        {-20.5f, false, "HPBW=1.146 deg,  Spl Ls =0.43 dB", "SLL =21.25  dBi,  Cx Pk very low",
         "SLL rel=-18.75 dB,  Cx Pk rel very low"},
        // Exactly 60 dB below the peak: the value is shown.
        {-20, false, "HPBW=1.146 deg,  Spl Ls =0.43 dB", "SLL =21.25  dBi,  Cx Pk =-20.00 dBi",
         "SLL rel=-18.75 dB,  Cx Pk rel=-60.00 dB"},
        {-200, true, "HPBW>1.146 deg,  Spl Ls =0.43 dB", "SLL =21.25  dBi,  Cx Pk very low",
         "SLL rel=-18.75 dB,  Cx Pk rel very low"},
        {33.25f, false, "HPBW=1.146 deg,  Spl Ls =0.43 dB", "SLL =21.25  dBi,  Cx Pk =33.25 dBi",
         "SLL rel=-18.75 dB,  Cx Pk rel=-6.75 dB"},
    };
    for (const Case& c : cases) {
        r.cross_pole_peak = c.cross;
        r.hpbw.right_open = c.right_open;
        pattern::write_figure_lines(r, pattern::CutMode::full);
        ASSERT_EQ(r.line_count, 3);
        EXPECT_STREQ(r.lines[0], "Gain=40.00  dBi,  Eff=55.50 %");
        EXPECT_STREQ(r.lines[1], c.line1);
        EXPECT_STREQ(r.lines[2], c.line2);
        EXPECT_EQ(pattern::relative_figure_line(r), c.relative);
        EXPECT_EQ(r.cross_pole_relative(), double(c.cross) - 40);
    }
    pattern::write_figure_lines(r, pattern::CutMode::quick);
    EXPECT_EQ(r.line_count, 2);
    EXPECT_STREQ(r.lines[1], "Spillover Loss =0.43 dB");
}

std::string read_all(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    return s;
}

TEST(PatternTable, HeaderBlankLineAndRows) {
    const float x[] = {0.5f, -0.0523599f};
    const float y1[] = {49.0432f, -1.5f};
    const float y2[] = {-126.0518f, -200};
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(write_pattern_table(f, x, y1, y2, 2));
    EXPECT_EQ(read_all(f), "Angle (deg)\t\tCo-pol Gain (dB)\tCross-pol Gain (dB)\n"
                           "\n"
                           "28.6479\t\t\t49.043\t\t\t-126.052\n"
                           "-3.0000\t\t\t-1.500\t\t\t-200.000\n");
    std::fclose(f);
}

TEST(PatternTable, WriteErrorIsReported) {
    std::FILE* f = std::fopen("/dev/full", "w");
    if (f == nullptr) GTEST_SKIP() << "no /dev/full";
    const float v[cut_samples] = {};
    EXPECT_FALSE(write_pattern_table(f, v, v, v, cut_samples));
    std::fclose(f);
}

} // namespace

namespace {

// The program runs the engine with invalid operation, division by zero, overflow and
// denormal operands trapped; a trap ends the child with SIGFPE.
void cuts_with_traps_on() {
    enable_arithmetic_traps();
    float x[cut_samples], y1[cut_samples], y2[cut_samples];
    pattern::GainCutInputs in = support::startup_cut_inputs();
    pattern::compute_gain_cut(engine, in, pattern::CutMode::full, x, y1, y2);
    in.exponent = 0; // a 0 dB taper: uniform feed
    pattern::compute_gain_cut(engine, in, pattern::CutMode::full, x, y1, y2);
    in = support::startup_cut_inputs();
    in.block_d = in.d; // everything blocked: floors of −200 dB and 200 dB
    const pattern::GainCutResult r =
        pattern::compute_gain_cut(engine, in, pattern::CutMode::full, x, y1, y2);
    std::exit(r.max == -200 && r.setup.spillover == 200 && r.side_lobe_max == -200 ? 0 : 3);
}

TEST(TrapsDeathTest, CutsRunCleanWithTheArithmeticTrapsOn) {
    EXPECT_EXIT(cuts_with_traps_on(), ::testing::ExitedWithCode(0), "");
}

} // namespace

// The widest angle a grid resolves: within it the start-up design's far field at φ = 90°
// on the display's grid (NRADAL 14) agrees with that of the densest grid that fits the
// engine (NRADAL 30) to 45 dB below the peak; beyond it, Simpson's image of the main beam
// raises a lobe that does not. The display's grid resolves about 255/D deg.
TEST(ResolvedAngle, TheDisplaysGridAgreesWithADenserOneWithinItsAngle) {
    const pattern::GainCutInputs in = support::startup_cut_inputs();
    const pattern::CutSetup setup = pattern::start_gain_cut(engine, in);
    ASSERT_EQ(setup.NRADAL, 14);
    const float rmax = in.d / 2;
    const double limit = pattern::widest_resolved_angle(setup.block_r, rmax, 14);
    EXPECT_NEAR(limit * 180 / M_PI, 255 / in.d, 0.05);
    const double dense_limit = pattern::widest_resolved_angle(setup.block_r, rmax, 30);
    EXPECT_GT(pattern::smpson_point_count(setup.block_r, rmax, 32), pattern::IPTMAX);
    EXPECT_NEAR(dense_limit * 180 / M_PI, 5.47, 0.01);
    EXPECT_EQ(pattern::NRADAL_resolving(setup.block_r, rmax, 14, limit), 14);
    EXPECT_EQ(pattern::NRADAL_resolving(setup.block_r, rmax, 14, 5 * M_PI / 180), 28);
    EXPECT_EQ(pattern::NRADAL_resolving(setup.block_r, rmax, 14, 6 * M_PI / 180), 0);

    auto fields = [&](int nradal) {
        std::vector<std::complex<double>> co;
        float y1 = 0, y2 = 0, spill = 0;
        for (int i = 0; i <= 100; ++i) {
            const float theta = static_cast<float>(i * 0.05 * M_PI / 180);
            pattern::PATTER(engine, in.d, setup.block_r, setup.Feq, 0, in.exponent, in.exponent, 0,
                            theta, in.phi, nradal, y1, y2, spill, i == 0 ? 1 : 0);
            const pattern::LudwigField f = pattern::last_far_field(engine);
            co.emplace_back(f.co.re, f.co.im);
        }
        return co;
    };
    const auto coarse = fields(14), dense = fields(30);
    double inside = -400, outside = -400;
    for (int i = 0; i <= 100; ++i) {
        const double error_db =
            20 * std::log10(std::abs(coarse[i] - dense[i]) / std::abs(dense[0]));
        double& worst = i * 0.05 * M_PI / 180 <= limit ? inside : outside;
        worst = std::fmax(worst, error_db);
    }
    EXPECT_LT(inside, -45);
    EXPECT_GT(outside, -35);
}
