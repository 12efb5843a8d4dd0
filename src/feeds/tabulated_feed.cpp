#include "feeds/tabulated_feed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace feeds {

namespace {

constexpr double deg = pi / 180;
// Coverage is judged to a millionth of a degree, well below any grid step in use.
constexpr double coverage_tolerance_deg = 1e-6;
// Below this, in units of the power of a pattern of unit peak, a pattern radiates nothing
// a reflector could be fed with.
constexpr double least_power = 1e-20;

double normalised_phi_deg(double c) {
    double p = std::fmod(c, 360.0);
    if (p < 0) p += 360;
    return p;
}

bool near_deg(double a, double b) {
    return std::fabs(a - b) < coverage_tolerance_deg;
}

// Cubic (four-point Lagrange) interpolation on a uniform grid, the stencil kept inside the
// samples; fewer samples give the lower orders.
cplx interpolate(const std::vector<cplx>& v, double t0, double h, double t) {
    const int n = static_cast<int>(v.size());
    if (n == 1) return v[0];
    const double u = (t - t0) / h;
    const int order = std::min(n, 4);
    int first = static_cast<int>(std::floor(u)) - (order - 1) / 2;
    first = std::clamp(first, 0, n - order);
    cplx sum = 0;
    for (int i = 0; i < order; ++i) {
        double w = 1;
        for (int j = 0; j < order; ++j)
            if (j != i) w *= (u - (first + j)) / double(i - j);
        sum += w * v[size_t(first + i)];
    }
    return sum;
}

// The plane family of a cut at phi = c degrees: 0 for 0 or 180, 1 for 90 or 270 (both
// halves of a cut belong to one: phi and phi + 180), else -1.
int plane_family(double c) {
    const double phi = normalised_phi_deg(c);
    int plane = -1;
    if (near_deg(phi, 0) || near_deg(phi, 180) || near_deg(phi, 360)) plane = 0;
    if (near_deg(phi, 90) || near_deg(phi, 270)) plane = 1;
    return plane;
}

std::string plane_name(int plane) {
    return plane == 0 ? "phi = 0 (or 180)" : "phi = 90 (or 270)";
}

// How far apart the two planes' fields on the axis may lie, as a fraction of the
// pattern's largest field. On the axis the Ludwig-3 components are the field's own x and
// y components in every plane, so a pattern whose planes disagree there is no field; the
// BOR1 form then turns with φ on the axis, a jump that the gain engine's innermost rings,
// four points each, integrate wrongly. At 5 % that error stays below 0.007 dB for edge
// angles up to 45 degrees, within the budget's closure; a measured pattern's planes meet
// on the axis far closer, being the same direction measured twice.
constexpr double axis_mismatch_limit = 0.05;

} // namespace

std::optional<TabulatedFeed> TabulatedFeed::make(const std::vector<exchange::Cut>& cuts,
                                                 double offset, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<TabulatedFeed> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!std::isfinite(offset)) return refuse("the feed offset is not a finite number");
    // Several sets (one per frequency) are several feeds, not one to average.
    if (const int sets = exchange::count_cut_sets(cuts); sets > 1)
        return refuse("the file holds " + std::to_string(sets) +
                      " cut sets (its phi values repeat, as for several frequencies); a feed "
                      "is read from a file of one set");

    TabulatedFeed feed;
    feed.offset_ = offset;
    std::string covered[2];
    double peak = 0;
    for (const exchange::Cut& cut : cuts) {
        const int plane = plane_family(cut.c);
        if (plane >= 0 && !cut.samples.empty()) feed.add_cut(cut, plane, covered[plane], peak);
    }
    const std::string uncovered = feed.uncovered_plane(covered);
    if (!uncovered.empty()) return refuse(uncovered);
    if (!(peak > 0)) return refuse("the pattern radiates no power: all its values are 0");

    // Scaled to a peak of 1 first, so that the power integral cannot overflow.
    for (Samples& s : feed.cuts_) {
        for (cplx& c : s.co)
            c /= peak;
        for (cplx& c : s.cx)
            c /= peak;
    }
    const std::string mismatch = feed.axis_mismatch();
    if (!mismatch.empty()) return refuse(mismatch);
    const double power = feed.raw_power();
    if (!(power > least_power)) return refuse("the pattern radiates no power");
    feed.amplitude_ = std::sqrt(feeds::radiated_power / power);
    return feed;
}

void TabulatedFeed::add_cut(const exchange::Cut& cut, int plane, std::string& covered,
                            double& peak) {
    double lo = cut.theta_deg(0), hi = cut.theta_deg(cut.v_num() - 1);
    if (lo > hi) std::swap(lo, hi);
    char range[80];
    std::snprintf(range, sizeof range, "%s%g to %g", covered.empty() ? "" : ", ", lo, hi);
    covered += range;
    const bool positive = lo <= coverage_tolerance_deg && hi >= 180 - coverage_tolerance_deg;
    const bool negative = lo <= -180 + coverage_tolerance_deg && hi >= -coverage_tolerance_deg;
    if (!positive && !negative) return;

    const int index = static_cast<int>(cuts_.size());
    cuts_.push_back(ascending_samples(cut, peak));
    std::vector<Half>& halves = plane == 0 ? plane0_ : plane90_;
    if (positive) halves.push_back({index, 1});
    if (negative) halves.push_back({index, -1});
}

TabulatedFeed::Samples TabulatedFeed::ascending_samples(const exchange::Cut& cut, double& peak) {
    Samples s;
    const int n = cut.v_num();
    const bool descending = cut.v_inc < 0;
    s.theta0 = (descending ? cut.theta_deg(n - 1) : cut.theta_deg(0)) * deg;
    s.step = std::fabs(cut.v_inc) * deg;
    for (int i = 0; i < n; ++i) {
        const auto v = cut.ludwig3(descending ? n - 1 - i : i);
        s.co.push_back(v[0]);
        s.cx.push_back(v[1]);
        for (const cplx& c : v)
            peak = std::max({peak, std::fabs(c.real()), std::fabs(c.imag())});
    }
    return s;
}

std::string TabulatedFeed::uncovered_plane(const std::string (&covered)[2]) const {
    for (int plane = 0; plane < 2; ++plane) {
        const std::vector<Half>& halves = plane == 0 ? plane0_ : plane90_;
        if (!halves.empty()) continue;
        if (covered[plane].empty()) return "there is no cut at " + plane_name(plane) + " deg";
        return "the cuts at " + plane_name(plane) + " deg cover theta from " + covered[plane] +
               " deg; a feed needs theta from 0 to 180 deg";
    }
    return "";
}

std::string TabulatedFeed::axis_mismatch() const {
    double largest = 0;
    for (const Samples& s : cuts_)
        for (size_t i = 0; i < s.co.size(); ++i)
            largest = std::max(largest, std::sqrt(std::norm(s.co[i]) + std::norm(s.cx[i])));
    cplx co0, cx0, co90, cx90;
    plane_values(plane0_, 0, co0, cx0);
    plane_values(plane90_, 0, co90, cx90);
    const double apart = std::sqrt(std::norm(co0 - co90) + std::norm(cx0 - cx90));
    if (!(apart > axis_mismatch_limit * largest)) return "";
    char text[240];
    std::snprintf(text, sizeof text,
                  "the planes phi = 0 and 90 deg give two different fields on the axis "
                  "(theta = 0), %.1f %% of the pattern's largest field apart (%g %% at most): "
                  "a field has one value in each direction",
                  100 * apart / largest, 100 * axis_mismatch_limit);
    return text;
}

void TabulatedFeed::plane_values(const std::vector<Half>& halves, double theta, cplx& co,
                                 cplx& cx) const {
    co = cx = 0;
    for (const Half& h : halves) {
        const Samples& s = cuts_[size_t(h.cut)];
        const double t =
            std::clamp(h.sign * theta, s.theta0, s.theta0 + s.step * double(s.co.size() - 1));
        co += interpolate(s.co, s.theta0, s.step, t);
        cx += interpolate(s.cx, s.theta0, s.step, t);
    }
    const double n = double(halves.size());
    co /= n;
    cx /= n;
}

// ∫ |E|²/(2η) dΩ of the pattern as stored: for a BOR1 pattern the φ integral is
// π·(|co₀|² + |cx₀|² + |co₉₀|² + |cx₉₀|²), the θ integral is composite Simpson on a grid
// finer than any cut's.
double TabulatedFeed::raw_power() const {
    double finest = pi / 7200;
    for (const Samples& s : cuts_)
        finest = std::min(finest, s.step / 4);
    const int intervals = 2 * static_cast<int>(std::ceil(std::min(pi / finest, 4e5) / 2));
    const double h = pi / intervals;
    double sum = 0;
    for (int i = 0; i <= intervals; ++i) {
        const double theta = i * h;
        cplx co0, cx0, co90, cx90;
        plane_values(plane0_, theta, co0, cx0);
        plane_values(plane90_, theta, co90, cx90);
        const double f =
            (std::norm(co0) + std::norm(cx0) + std::norm(co90) + std::norm(cx90)) * std::sin(theta);
        const double w = (i == 0 || i == intervals) ? 1 : (i % 2 == 1 ? 4 : 2);
        sum += w * f;
    }
    return sum * h / 3 * pi / (2 * feeds::eta0);
}

bool TabulatedFeed::represented(const Half& h, int stride, double cone) const {
    const Samples& s = cuts_[size_t(h.cut)];
    const size_t n = s.co.size();
    // The samples as the feed radiates them, with the offset's phase.
    std::vector<cplx> co(n), cx(n);
    for (size_t i = 0; i < n; ++i) {
        const cplx turn = std::polar(1.0, feeds::k0 * offset_ * std::cos(s.theta0 + s.step * i));
        co[i] = s.co[i] * turn;
        cx[i] = s.cx[i] * turn;
    }
    std::vector<cplx> co_coarse, cx_coarse;
    for (size_t i = 0; i < n; i += size_t(stride)) {
        co_coarse.push_back(co[i]);
        cx_coarse.push_back(cx[i]);
    }
    if (co_coarse.size() < 4) return false;
    const double coarse = s.step * stride;
    for (size_t i = 0; i < n; ++i) {
        const double t = s.theta0 + s.step * double(i);
        if (h.sign * t < -coverage_tolerance_deg * deg || h.sign * t > cone) continue;
        if (std::abs(interpolate(co_coarse, s.theta0, coarse, t) - co[i]) > structure_tolerance ||
            std::abs(interpolate(cx_coarse, s.theta0, coarse, t) - cx[i]) > structure_tolerance)
            return false;
    }
    return true;
}

double TabulatedFeed::structure_step(double cone) const {
    double scale = cone;
    for (const std::vector<Half>* plane : {&plane0_, &plane90_}) {
        for (const Half& h : *plane) {
            const double step = cuts_[size_t(h.cut)].step;
            int stride = 1;
            while (step * stride * 2 <= cone && represented(h, stride * 2, cone))
                stride *= 2;
            scale = std::min(scale, step * stride);
        }
    }
    return scale;
}

feeds::FarField TabulatedFeed::far_field(double theta, double phi) const {
    if (!std::isfinite(theta) || !std::isfinite(phi)) return {};
    theta = std::clamp(theta, 0.0, pi);
    cplx co0, cx0, co90, cx90;
    plane_values(plane0_, theta, co0, cx0);
    plane_values(plane90_, theta, co90, cx90);
    const double c = std::cos(phi), s = std::sin(phi);
    // The file's phase reference sits offset_ along the axis: a path shorter by
    // offset·cos θ from there.
    const cplx scale = std::polar(amplitude_, feeds::k0 * offset_ * std::cos(theta));
    return {scale * (co0 * c + cx90 * s), scale * (cx0 * c - co90 * s)};
}

} // namespace feeds
