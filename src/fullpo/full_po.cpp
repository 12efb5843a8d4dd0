#include "fullpo/full_po.h"

#include <cmath>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "feeds/feed.h"

namespace fullpo {

namespace {

using feeds::eta0;
using feeds::pi;

constexpr double pi_squared = 9.869604401089358;
constexpr double gain_floor = 1e-20;

// The share of the work in each step, for the progress report.
constexpr double feed_step_end = 0.01;
constexpr double near_step_end = 0.97;

CVec3 twice_cross(Vec3 n, const CVec3& h) {
    return 2.0 * cross(feeds::to_complex(n), h);
}

// The power flows into the lit side, against its normal.
double flux_against(const CVec3& e, const CVec3& h, Vec3 n) {
    return -dot(feeds::poynting(e, h), n);
}

Vec3 direction(double theta, double phi) {
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// Runs f(i) for every point, in parallel; each point's result lands in its own slot.
template <class F> void for_each_point(std::size_t n, const F& f) {
    constexpr std::size_t points_per_task = 256;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, points_per_task),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i)
                              f(i);
                      });
}

// The sum in index order, the same for any number of threads.
double ordered_sum(const std::vector<double>& v) {
    double s = 0;
    for (const double x : v)
        s += x;
    return s;
}

double spillover_db(double fraction) {
    return fraction > gain_floor ? -10 * std::log10(fraction) : 200.0;
}

} // namespace

void ludwig3(const CVec3& e, double theta, double phi, cplx& co, cplx& cx) {
    const double ct = std::cos(theta), st = std::sin(theta);
    const double cp = std::cos(phi), sp = std::sin(phi);
    const cplx et = e.x * (ct * cp) + e.y * (ct * sp) - e.z * st;
    const cplx ep = -e.x * sp + e.y * cp;
    co = et * cp - ep * sp;
    cx = et * sp + ep * cp;
}

double gain_db(cplx component) {
    const double g = std::norm(component) / (2 * eta0);
    return 10 * std::log10(g > gain_floor ? g : gain_floor);
}

SurfaceCurrents illuminate(const SurfaceGrid& grid, const FeedFrame& frame, const feeds::Feed& feed,
                           double& intercepted_power) {
    SurfaceCurrents j;
    j.j.resize(grid.size());
    std::vector<double> flux(grid.size());
    for_each_point(grid.size(), [&](std::size_t i) {
        const feeds::NearField f = feed.field_at(frame.to_feed(grid.point(i)));
        const CVec3 e = frame.from_feed(f.e), h = frame.from_feed(f.h);
        j.j[i] = twice_cross(grid.normal(i), h);
        flux[i] = grid.w[i] * flux_against(e, h, grid.normal(i));
    });
    intercepted_power = ordered_sum(flux);
    return j;
}

double flux_into(const SurfaceGrid& grid, const std::vector<CVec3>& e,
                 const std::vector<CVec3>& h) {
    std::vector<double> flux(grid.size());
    for_each_point(grid.size(), [&](std::size_t i) {
        flux[i] = grid.w[i] * flux_against(e[i], h[i], grid.normal(i));
    });
    return ordered_sum(flux);
}

FullPoResult compute_full_po_cut(const FullPoInputs& in, const ProgressCallback& progress) {
    FullPoResult r;
    std::string why;
    const auto system = ReflectorSystem::make(in.geometry, &why);
    if (!system) {
        r.error = why;
        return r;
    }
    if (!in.feed) {
        r.error = "no feed";
        return r;
    }
    if (!std::isfinite(in.thetap) || std::fabs(in.thetap) > pi / 2 || !std::isfinite(in.phi)) {
        r.error = "the feed's pointing error must lie within 90 degrees";
        return r;
    }
    const SurfaceGrid sub = subreflector_grid(*system, in.density.sub_per_lambda);
    const SurfaceGrid main = main_reflector_grid(*system, in.density.main_per_lambda);
    if (sub.size() == 0 || main.size() == 0) {
        r.error = "the grid densities must lie between 0 and 1000 points per wavelength";
        return r;
    }
    r.subreflector_points = sub.size();
    r.main_points = main.size();

    // Feed → currents on the subreflector.
    double p_sub = 0;
    const SurfaceCurrents j_sub = illuminate(sub, system->tilted_feed(in.thetap), *in.feed, p_sub);
    if (progress && progress(feed_step_end)) {
        r.stopped = true;
        return r;
    }

    // Subreflector → fields and currents on the main reflector.
    std::vector<Vec3> targets(main.size());
    for (std::size_t i = 0; i < main.size(); ++i)
        targets[i] = main.point(i);
    std::vector<CVec3> e_main, h_main;
    if (!radiate_near(sub, j_sub, targets, e_main, h_main, progress, feed_step_end, near_step_end,
                      in.path)) {
        r.stopped = true;
        return r;
    }
    SurfaceCurrents j_main;
    j_main.j.resize(main.size());
    for_each_point(main.size(),
                   [&](std::size_t i) { j_main.j[i] = twice_cross(main.normal(i), h_main[i]); });
    const double p_main = flux_into(main, e_main, h_main);
    r.subreflector_intercepted = p_sub / feeds::radiated_power;
    r.main_intercepted = p_sub > 0 ? p_main / p_sub : 0;
    r.subreflector_spillover_db = spillover_db(r.subreflector_intercepted);
    r.main_spillover_db = spillover_db(r.main_intercepted);
    const float spillover = static_cast<float>(r.subreflector_spillover_db + r.main_spillover_db);

    // Boresight and the display's cut in one call: the cut's angles, which follow from D
    // alone, accumulated in single precision as the equivalent-paraboloid cut does; the
    // ranges' top follows from the boresight gain.
    pattern::CutSetup& setup = r.cut.setup;
    const bool full = in.mode == pattern::CutMode::full;
    const int n = full ? pattern::cut_samples : 1;
    const pattern::CutRanges angles = pattern::cut_ranges(static_cast<float>(in.geometry.D), 0);
    std::vector<Vec3> dirs(n + 1);
    dirs[0] = Vec3{0, 0, 1};
    float theta = static_cast<float>(-double(angles.T) * pi / 180);
    for (int i = 0; i < n; ++i) {
        if (i > 0) theta = static_cast<float>(double(theta) + angles.delta);
        r.plot_x[i] = theta;
        dirs[i + 1] = direction(theta, in.phi);
    }
    const std::vector<CVec3> far = radiate_far(main, j_main, dirs);
    cplx co, cx;
    ludwig3(far[0], 0, in.phi, co, cx);
    r.boresight_gain_db = gain_db(co);
    setup.y1 = static_cast<float>(r.boresight_gain_db);
    setup.y2 = static_cast<float>(gain_db(cx));
    setup.spillover = spillover;
    setup.ranges = pattern::cut_ranges(static_cast<float>(in.geometry.D), setup.y1);
    const pattern::CutRanges& rg = setup.ranges;
    for (int i = 0; i < n; ++i) {
        ludwig3(far[i + 1], r.plot_x[i], in.phi, co, cx);
        r.plot_y1[i] = static_cast<float>(gain_db(co));
        r.plot_y2[i] = static_cast<float>(gain_db(cx));
        const double to_gain = 1 / std::sqrt(2 * eta0);
        r.field_co[i] = co * to_gain;
        r.field_cx[i] = cx * to_gain;
    }
    if (progress && progress(1.0) && full) {
        r.stopped = true;
        return r;
    }

    pattern::PeakTracker peaks;
    peaks.first(r.plot_y1[0], r.plot_y2[0]);
    float max = setup.y1;
    if (full) {
        for (int i = 1; i < n; ++i)
            peaks.next(r.plot_y1[i], r.plot_y2[i]);
        max = peaks.max;
        r.cut.hpbw = pattern::half_power_beamwidth(r.plot_x, r.plot_y1, n, max, rg.delta);
    }
    r.cut.max = max;
    r.cut.side_lobe_max = peaks.side_lobe_max;
    r.cut.cross_pole_peak = peaks.cross_pole_peak;
    const double d = in.geometry.D;
    r.cut.efficiency = 100 * std::pow(10.0, double(max) / 10) / (pi_squared * d * d);
    pattern::write_figure_lines(r.cut, in.mode);
    r.ok = true;
    return r;
}

} // namespace fullpo
