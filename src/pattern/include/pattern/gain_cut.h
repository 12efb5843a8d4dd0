// One gain cut of the antenna, computed without a screen: the equivalent paraboloid,
// the integration density, the boresight initialisation, the 101 samples of the cut and
// the figures of merit with their text lines. The gain display draws what this gives.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "pattern/engine_state.h"

namespace pattern {

constexpr int cut_samples = 101; // samples of a full cut

// The design values a cut depends on (lengths in λ, angles in rad).
struct GainCutInputs {
    float d = 0;         // aperture diameter
    float focus_len = 0; // focal length of the main reflector
    float e = 0;         // subreflector eccentricity
    float beta = 0;      // subreflector tilt
    float block_d = 0;   // diameter of the central blockage
    float exponent = 0;  // raised-cosine feed exponent (its E-plane exponent, as below)
    float elevat = 0;    // feed pointing error
    float phi = 0;       // azimuth of the cut
    float thetae = 0;    // feed edge angle
    // Another feed than the raised cosine of `exponent`, or null. With a feed, `exponent`
    // only sets the integration density (the raised cosine of the same 3 dB angle).
    const feeds::Feed* feed = nullptr;
    // The raised cosine's H-plane exponent where it differs from its E-plane `exponent`;
    // below 0: the same. The density then follows the smaller of the two.
    float exponent_h = -1;
};

enum class CutMode {
    full,  // Ctrl-G: 101 samples, all figures
    quick, // Ctrl-U: boresight and the first sample, gain and spillover only
};

// Equivalent focal length of the dual-reflector system:
// focus_len·|e² − 1| / (e² + 1 − 2·e·cos beta).
float Feq_cal(const GainCutInputs& in);

// Radial integration intervals for the ratio r = 3·thetae/x3: 14 up to r = 14, above
// that ceil(r) made even.
int radial_intervals(float r);

// Integration density for a design: r from the feed's 3 dB angle x3 = acos(10^(−0.15/q)).
// A uniform feed (q ≤ 0) has no 3 dB angle and gets the least density, 14.
int NRADAL_for(float exponent, float thetae);

// The integration density of a cut's inputs (NRADAL_for of the exponent that sets it).
int cut_NRADAL(const GainCutInputs& in);

// The number of integration points the cut's grid holds, to compare with the engine's
// capacity IPTMAX before it runs; a count far beyond the capacity is not counted out.
int cut_grid_points(const GainCutInputs& in);

// Plot ranges: y from top − 60 to top (dBi), x from −T to T (degrees, T a multiple of 0.02).
struct CutRanges {
    int top = 0;
    float T = 0;
    float deltax = 0; // degrees between samples, 2T/(cut_samples − 1)
    float delta = 0;  // the same step in radians
};
CutRanges cut_ranges(float d, float boresight_gain);

// Result of the initialising call at boresight.
struct CutSetup {
    float Feq = 0;
    float block_r = 0;
    int NRADAL = 14;
    float y1 = 0;        // boresight co-polar gain, dBi
    float y2 = 0;        // boresight cross-polar gain, dBi
    float spillover = 0; // dB
    CutRanges ranges;
    // capacity_exceeded when the engine stops by report: nothing else is then set, and
    // finish_gain_cut returns at once.
    EngineStatus status = EngineStatus::ok;
};

// The peak and side-lobe bookkeeping of a cut, fed one sample at a time: the highest
// local maximum met so far is the peak, and the one it displaces the side-lobe level.
struct PeakTracker {
    float max = 0;
    float side_lobe_max = -200; // stays at the gain floor when no local maximum displaces one
    float cross_pole_peak = 0;
    float previous_y1 = 0;
    int going_up = 0;

    void first(float y1, float y2);
    // Returns whether a new running maximum was just recorded.
    bool next(float y1, float y2);
};

// Half-power beamwidth from the sampled co-polar cut, by linear interpolation of the
// two crossings of max − 3.0103 dB. A side on which the gain never falls that far is
// closed at the cut's end and reported open: the width is then a lower bound.
struct Beamwidth {
    float b1 = 0; // rad, left half-power angle
    float b2 = 0; // rad, right half-power angle
    bool left_open = false;
    bool right_open = false;
    double degrees() const;
    bool lower_bound() const { return left_open || right_open; }
};
Beamwidth half_power_beamwidth(const float* x, const float* y1, int n, float max, float delta);

// One sample handed to the display: index, plotting abscissa in degrees, the two gains,
// and whether this sample just made the previous one the new running maximum.
struct CutSample {
    int index = 0;
    float x_deg = 0;
    float y1 = 0;
    float y2 = 0;
    bool new_max = false;
};
// Returns true to stop the cut (Esc).
using CutSampleCallback = std::function<bool(const CutSample&)>;

constexpr int figure_line_size = 80;

struct GainCutResult {
    CutSetup setup;
    bool stopped = false; // a full cut ended by the callback: no figures
    float max = 0;        // dBi, the reported peak
    float side_lobe_max = -200;
    float cross_pole_peak = 0;
    double efficiency = 0; // percent
    Beamwidth hpbw;
    int line_count = 0;
    char lines[3][figure_line_size] = {};

    // A cross-polar peak more than 60 dB below the peak, which the figures call very low.
    bool cross_pole_very_low() const { return double(max) - 60 > cross_pole_peak; }
    // The side-lobe level and the cross-polar peak relative to the co-polar peak, dB
    // (negative: below it), as engineers quote them.
    double side_lobe_relative() const { return double(side_lobe_max) - double(max); }
    double cross_pole_relative() const { return double(cross_pole_peak) - double(max); }
};

// The figure lines of a finished cut from its max, efficiency, spillover and, for a full
// cut, beamwidth, side-lobe level and cross-polar peak. A beamwidth that is only a lower
// bound is written "HPBW>" instead of "HPBW=".
void write_figure_lines(GainCutResult& r, CutMode mode);

// The batch commands' line after the figure lines of a full cut: the side-lobe level and
// the cross-polar peak relative to the peak, "SLL rel=-24.30 dB,  Cx Pk rel=-46.23 dB";
// a very low cross-polar peak is written "Cx Pk rel very low", as its figure line does.
std::string relative_figure_line(const GainCutResult& r);

// Aperture efficiency, in percent, of a gain of max_dbi from an aperture d λ across:
// 100·10^(max/10)/(π²·d²).
double efficiency_percent(float max_dbi, double d);

// The figures of a finished cut of n samples and their lines, into r (whose setup is the
// cut's): the peak (for a quick cut the boresight gain), side-lobe level, cross-polar peak and
// efficiency from peaks and the aperture d λ across and, for a full cut, the beamwidth.
void record_figures(GainCutResult& r, const PeakTracker& peaks, CutMode mode, double d,
                    const float* plot_x, const float* plot_y1, int n);

// The initialising call at boresight and the ranges; the display frames its plot
// from them before the samples come.
// engine is the caller's engine object; it keeps the initialisation for the samples.
CutSetup start_gain_cut(EngineState& engine, const GainCutInputs& in);

// The samples and the figures, after start_gain_cut. plot_x, plot_y1, plot_y2 hold
// cut_samples floats; a quick cut writes entry 0 only, a stopped one the entries so far.
GainCutResult finish_gain_cut(EngineState& engine, const GainCutInputs& in, const CutSetup& setup,
                              CutMode mode, float* plot_x, float* plot_y1, float* plot_y2,
                              const CutSampleCallback& on_sample = {});

// Both steps at once.
GainCutResult compute_gain_cut(EngineState& engine, const GainCutInputs& in, CutMode mode,
                               float* plot_x, float* plot_y1, float* plot_y2,
                               const CutSampleCallback& on_sample = {});

// Writes the pattern table: a header line, an empty line, then n rows of angle (degrees),
// co-polar and cross-polar gain. Returns false if a write failed.
bool write_pattern_table(std::FILE* f, const float* x, const float* y1, const float* y2, int n);

} // namespace pattern

using pattern::write_pattern_table;
