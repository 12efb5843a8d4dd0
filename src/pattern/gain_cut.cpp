#include "pattern/gain_cut.h"

#include <cmath>

#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "pattern/integration.h"
#include "pattern/patter.h"

namespace pattern {

namespace {

constexpr double pi = constants::pi;
constexpr double pi_squared = 9.869604401089358;
constexpr int least_density = 14;
// Beyond any grid the engine can hold; it then stops with its capacity message.
constexpr float density_ceiling = 100000;

EngineStatus call_engine(EngineState& engine, const GainCutInputs& in, const CutSetup& setup,
                         float theta, float& y1, float& y2, float& spillover, int IINIT) {
    const float h = in.exponent_h < 0 ? in.exponent : in.exponent_h;
    engine.general_feed = in.feed;
    return PATTER(engine, in.d, setup.block_r, setup.Feq, 0, in.exponent, h, in.elevat, theta,
                  in.phi, setup.NRADAL, y1, y2, spillover, IINIT);
}

} // namespace

float Feq_cal(const GainCutInputs& in) {
    const double e = in.e;
    const double num = double(in.focus_len) * std::fabs(e * e - 1);
    const double den = e * e + 1 - 2 * e * std::cos(double(in.beta));
    // A subreflector of eccentricity 1 (a tilt of 0) magnifies nothing it can be given a
    // value for: the main reflector's own focal length stands in, rather than 0/0 or a
    // focal length of 0 that the surface cannot be integrated with.
    if (!(num > 0) || !(den > 0)) return in.focus_len;
    return static_cast<float>(num / den);
}

int radial_intervals(float r) {
    int n = least_density;
    if (r > least_density) {
        if (!(r < density_ceiling)) r = density_ceiling;
        n = static_cast<int>(std::ceil(double(r)));
    }
    if (n % 2 != 0) ++n;
    return n;
}

int NRADAL_for(float exponent, float thetae) {
    if (!(exponent > 0)) return least_density;
    const float x3 = static_cast<float>(checked::acos(checked::pow(10, -0.15 / exponent)));
    // An exponent so large that the 3 dB angle rounds to 0 asks for an unlimited density.
    if (!(x3 > 0)) return radial_intervals(density_ceiling);
    return radial_intervals(static_cast<float>(3 * double(thetae) / x3));
}

CutRanges cut_ranges(float d, float boresight_gain) {
    CutRanges r;
    r.top = static_cast<int>(std::ceil(double(boresight_gain) / 10)) * 10;
    r.T = static_cast<float>(300 / double(d));
    int k = static_cast<int>(std::ceil(100 * double(r.T)));
    if (k % 2 != 0) ++k;
    r.T = static_cast<float>(k / 100.0);
    r.deltax = static_cast<float>((double(r.T) - double(-r.T)) / (cut_samples - 1));
    r.delta = static_cast<float>(double(r.deltax) * pi / 180);
    return r;
}

void PeakTracker::first(float y1, float y2) {
    max = y1;
    previous_y1 = y1;
    cross_pole_peak = y2;
    going_up = 0;
}

bool PeakTracker::next(float y1, float y2) {
    bool recorded = false;
    if (y2 > cross_pole_peak) cross_pole_peak = y2;
    if (going_up != 0 && y1 < previous_y1 && max < previous_y1) {
        side_lobe_max = max;
        max = previous_y1;
        recorded = true;
    }
    going_up = y1 > previous_y1 ? 1 : 0;
    previous_y1 = y1;
    return recorded;
}

double Beamwidth::degrees() const {
    return (double(b2) - b1) * 180 / pi;
}

Beamwidth half_power_beamwidth(const float* x, const float* y1, int n, float max, float delta) {
    Beamwidth bw;
    const float val = static_cast<float>(double(max) - 3.0103);
    // The peak sample itself lies above val, so each search starts beside it.
    int index = 0;
    while (index < n - 1 && y1[index] != max)
        ++index;

    bw.left_open = true;
    bw.b1 = x[0];
    for (int i = index - 1; i >= 0; --i) {
        if (y1[i] < val) {
            const double t1 = y1[i], t2 = y1[i + 1];
            bw.b1 = static_cast<float>(x[i] + delta * (val - t1) / (t2 - t1));
            bw.left_open = false;
            break;
        }
    }
    bw.right_open = true;
    bw.b2 = x[n - 1];
    for (int i = index + 1; i < n; ++i) {
        if (y1[i] < val) {
            const double t4 = y1[i], t3 = y1[i - 1];
            bw.b2 = static_cast<float>(x[i - 1] + delta * (val - t3) / (t4 - t3));
            bw.right_open = false;
            break;
        }
    }
    return bw;
}

int cut_NRADAL(const GainCutInputs& in) {
    // The narrower plane (the larger exponent) varies fastest: the grid resolves it.
    const bool planes_differ = !(in.exponent_h < 0) && in.exponent_h > in.exponent;
    return NRADAL_for(planes_differ ? in.exponent_h : in.exponent, in.thetae);
}

int cut_grid_points(const GainCutInputs& in) {
    const int nradal = cut_NRADAL(in);
    // Every grid holds at least about 2·NRADAL² points: beyond this count, only whether
    // it exceeds the capacity matters, and the count could overflow.
    if (nradal > 4 * IPTMAX) return 2 * IPTMAX * IPTMAX;
    return smpson_point_count(static_cast<float>(double(in.block_d) / 2),
                              static_cast<float>(double(in.d) / 2), nradal);
}

CutSetup start_gain_cut(EngineState& engine, const GainCutInputs& in) {
    CutSetup s;
    s.Feq = Feq_cal(in);
    s.block_r = static_cast<float>(double(in.block_d) / 2);
    s.NRADAL = cut_NRADAL(in);
    s.status = call_engine(engine, in, s, 0, s.y1, s.y2, s.spillover, 1);
    if (s.status != EngineStatus::ok) return s;
    s.ranges = cut_ranges(in.d, s.y1);
    return s;
}

GainCutResult finish_gain_cut(EngineState& engine, const GainCutInputs& in, const CutSetup& setup,
                              CutMode mode, float* plot_x, float* plot_y1, float* plot_y2,
                              const CutSampleCallback& on_sample) {
    GainCutResult r;
    r.setup = setup;
    if (setup.status != EngineStatus::ok) return r;
    const CutRanges& rg = setup.ranges;
    float spillover = setup.spillover;
    float theta = static_cast<float>(-double(rg.T) * pi / 180);
    float x = -rg.T;
    float y1 = 0, y2 = 0;

    plot_x[0] = theta;
    call_engine(engine, in, setup, theta, y1, y2, spillover, 0);
    plot_y1[0] = y1;
    plot_y2[0] = y2;
    PeakTracker peaks;
    peaks.first(y1, y2);
    const bool full = mode == CutMode::full;
    if (on_sample && on_sample(CutSample{0, x, y1, y2, false}) && full) {
        r.stopped = true;
        return r;
    }

    if (full) {
        for (int i = 1; i < cut_samples; ++i) {
            theta = static_cast<float>(double(theta) + rg.delta);
            x = static_cast<float>(double(x) + 2 * double(rg.T) / (cut_samples - 1));
            plot_x[i] = theta;
            call_engine(engine, in, setup, theta, y1, y2, spillover, 0);
            plot_y1[i] = y1;
            plot_y2[i] = y2;
            const bool new_max = peaks.next(y1, y2);
            if (on_sample && on_sample(CutSample{i, x, y1, y2, new_max})) {
                r.stopped = true;
                return r;
            }
        }
    }

    r.setup.spillover = spillover;
    record_figures(r, peaks, mode, double(in.d), plot_x, plot_y1, cut_samples);
    return r;
}

double efficiency_percent(float max_dbi, double d) {
    return 100 * std::pow(10.0, double(max_dbi) / 10) / (pi_squared * d * d);
}

void record_figures(GainCutResult& r, const PeakTracker& peaks, CutMode mode, double d,
                    const float* plot_x, const float* plot_y1, int n) {
    const bool full = mode == CutMode::full;
    const float max = full ? peaks.max : r.setup.y1;
    r.max = max;
    r.side_lobe_max = peaks.side_lobe_max;
    r.cross_pole_peak = peaks.cross_pole_peak;
    r.efficiency = efficiency_percent(max, d);
    if (full) r.hpbw = half_power_beamwidth(plot_x, plot_y1, n, max, r.setup.ranges.delta);
    write_figure_lines(r, mode);
}

void write_figure_lines(GainCutResult& r, CutMode mode) {
    r.line_count = 0;
    std::snprintf(r.lines[0], figure_line_size, "Gain=%.2f  dBi,  Eff=%.2f %%", double(r.max),
                  r.efficiency);
    if (mode == CutMode::quick) {
        std::snprintf(r.lines[1], figure_line_size, "Spillover Loss =%.2f dB",
                      double(r.setup.spillover));
        r.line_count = 2;
        return;
    }
    std::snprintf(r.lines[1], figure_line_size,
                  r.hpbw.lower_bound() ? "HPBW>%.3f deg,  Spl Ls =%.2f dB"
                                       : "HPBW=%.3f deg,  Spl Ls =%.2f dB",
                  r.hpbw.degrees(), double(r.setup.spillover));
    if (r.cross_pole_very_low()) {
        std::snprintf(r.lines[2], figure_line_size, "SLL =%.2f  dBi,  Cx Pk very low",
                      double(r.side_lobe_max));
    } else {
        std::snprintf(r.lines[2], figure_line_size, "SLL =%.2f  dBi,  Cx Pk =%.2f dBi",
                      double(r.side_lobe_max), double(r.cross_pole_peak));
    }
    r.line_count = 3;
}

std::string relative_figure_line(const GainCutResult& r) {
    char line[figure_line_size];
    if (r.cross_pole_very_low())
        std::snprintf(line, sizeof line, "SLL rel=%.2f dB,  Cx Pk rel very low",
                      r.side_lobe_relative());
    else
        std::snprintf(line, sizeof line, "SLL rel=%.2f dB,  Cx Pk rel=%.2f dB",
                      r.side_lobe_relative(), r.cross_pole_relative());
    return line;
}

GainCutResult compute_gain_cut(EngineState& engine, const GainCutInputs& in, CutMode mode,
                               float* plot_x, float* plot_y1, float* plot_y2,
                               const CutSampleCallback& on_sample) {
    return finish_gain_cut(engine, in, start_gain_cut(engine, in), mode, plot_x, plot_y1, plot_y2,
                           on_sample);
}

bool write_pattern_table(std::FILE* f, const float* x, const float* y1, const float* y2, int n) {
    bool ok = std::fputs("Angle (deg)\t\tCo-pol Gain (dB)\tCross-pol Gain (dB)\n", f) >= 0;
    ok = std::fputs("\n", f) >= 0 && ok;
    for (int i = 0; i < n && ok; ++i) {
        ok = std::fprintf(f, "%.4f\t\t\t%.3f\t\t\t%.3f\n", double(x[i]) / pi * 180, double(y1[i]),
                          double(y2[i])) >= 0;
    }
    ok = std::fflush(f) == 0 && ok;
    return ok && !std::ferror(f);
}

} // namespace pattern
