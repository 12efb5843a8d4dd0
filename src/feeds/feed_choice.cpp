#include "feeds/feed_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "feeds/frequency_table.h"
#include "feeds/horn_feed.h"
#include "feeds/tabulated_feed.h"
#include "numeric/units.h"

namespace feeds {

namespace {

constexpr double deg = feeds::pi / 180;

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// |co-polar field| in the plane φ at θ.
double co_polar(const feeds::Feed& f, double theta, double phi) {
    const feeds::FarField e = f.far_field(theta, phi);
    return std::abs(feeds::ludwig3(e.e_theta, e.e_phi, std::cos(phi), std::sin(phi)).co);
}

// The angle (rad) at which the plane's co-polar field first falls 3 dB below boresight;
// a negative value where it does not before 90°.
double three_db_angle(const feeds::Feed& f, double phi);

// The 3 dB angle of the narrower of the E- and H-plane patterns (the one that varies
// fastest), or of the one plane that falls by 3 dB; negative where neither does.
double narrower_three_db_angle(const feeds::Feed& f) {
    const double e = three_db_angle(f, 0), h = three_db_angle(f, feeds::pi / 2);
    if (e > 0 && h > 0) return std::min(e, h);
    return std::max(e, h);
}

double three_db_angle(const feeds::Feed& f, double phi) {
    const double peak = co_polar(f, 0, phi);
    if (!(peak > 0)) return -1;
    const double level = peak * std::pow(10.0, -0.15);
    const int steps = 9000;
    double lo = 0;
    for (int i = 1; i <= steps; ++i) {
        double hi = 90 * deg * i / steps;
        if (co_polar(f, hi, phi) > level) {
            lo = hi;
            continue;
        }
        for (int k = 0; k < 40; ++k) {
            const double mid = (lo + hi) / 2;
            if (co_polar(f, mid, phi) <= level)
                hi = mid;
            else
                lo = mid;
        }
        return (lo + hi) / 2;
    }
    return -1;
}

std::string format_name(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

namespace {

// The Gaussian beam of the choice into r: its far field for the equivalent paraboloid,
// its exact near field for the full model. False (r refused, with the reason) when the
// taper is too low for the angle.
bool choose_gaussian(const FeedChoice& c, const FeedDesign& d, ChosenFeed& r) {
    const bool dialog = c.kind == FeedKind::gauss_dialog;
    const double taper = dialog ? d.taper_db : c.taper_db;
    const double angle = dialog ? d.thetae : c.angle;
    std::string why;
    auto g = feeds::GaussianFeed::make(taper, angle, feeds::GaussianField::point_source, &why);
    if (!g) {
        r.refused = true;
        if (dialog && std::isfinite(angle) && angle > 0 && angle < feeds::pi / 2)
            r.why = format_name("Gaussian feed: Tf=%.2f dB must exceed %.2f dB here.", taper,
                                feeds::GaussianFeed::minimum_taper_db(angle));
        else
            r.why = why;
        return false;
    }
    r.feed = std::make_unique<feeds::GaussianFeed>(*g);
    if (auto exact = feeds::GaussianFeed::make(taper, angle, feeds::GaussianField::exact))
        r.near_feed = std::make_unique<feeds::GaussianFeed>(*exact);
    r.name = format_name("gauss %g dB at %.2f deg", taper, angle / deg);
    return true;
}

// The horn of the choice at the design's frequency into r: the Gaussian beam of its waist,
// its source point where the waist lies relative to F2 (placed there at the reference
// frequency). False (r refused, with the reason) without a frequency.
bool choose_horn(const FeedChoice& c, const FeedDesign& d, ChosenFeed& r) {
    r.refused = true;
    if (!(d.frequency_hz > 0)) {
        r.why = "the horn feed needs a frequency (--freq)";
        return false;
    }
    const double ref = d.reference_hz > 0 ? d.reference_hz : d.frequency_hz;
    const double lambda = units::wavelength_m(d.frequency_hz);
    const double ref_lambda = units::wavelength_m(ref);
    const double a = c.horn_a_physical ? c.horn_a : c.horn_a * ref_lambda;
    const double slant = c.horn_slant_physical ? c.horn_slant : c.horn_slant * ref_lambda;
    const HornBeam beam = horn_beam(a, slant, lambda);
    const double dz = horn_waist_shift(a, slant, d.frequency_hz, ref) / lambda;
    auto far = GaussianFeed::from_waist(beam.w0 / lambda, GaussianField::point_source, dz);
    auto near = GaussianFeed::from_waist(beam.w0 / lambda, GaussianField::exact, dz);
    if (!far || !near || !(std::fabs(dz) <= largest_offset)) {
        r.why = "the horn feed has no beam at this frequency";
        return false;
    }
    r.refused = false;
    r.feed = std::make_unique<GaussianFeed>(*far);
    r.near_feed = std::make_unique<GaussianFeed>(*near);
    r.name = format_name("horn a=%.1fmm R=%.1fmm", a * 1000, slant * 1000);
    return true;
}

// The cuts of a file of several frequencies at the design's frequency into cuts. False
// (r refused, with the reason) without a frequency or outside the file's frequencies.
bool cuts_at_design(const FeedChoice& c, const FeedDesign& d,
                    std::optional<std::vector<exchange::Cut>>& cuts, ChosenFeed& r) {
    r.refused = true;
    if (!(d.frequency_hz > 0)) {
        r.why = "a feed of several frequencies (--feed-freqs) needs a frequency";
        return false;
    }
    cuts = cuts_at_frequency(c.cuts, c.cut_freqs_hz, d.frequency_hz, &r.why);
    r.refused = !cuts;
    return !r.refused;
}

// The table of a file for the design (its cuts at the design's frequency, its offset in
// wavelengths there or found for the design); nullopt with r refused, with the reason.
std::optional<TabulatedFeed> choose_table(const FeedChoice& c, const FeedDesign& d, ChosenFeed& r) {
    std::optional<std::vector<exchange::Cut>> at_frequency;
    if (!c.cut_freqs_hz.empty() && !cuts_at_design(c, d, at_frequency, r)) return std::nullopt;
    const std::vector<exchange::Cut>& cuts = at_frequency ? *at_frequency : c.cuts;
    double offset = c.offset;
    if (c.offset_physical) {
        offset = d.frequency_hz > 0 ? units::in_wavelengths(c.offset_m, d.frequency_hz) : 0;
        if (!(d.frequency_hz > 0) || !(std::fabs(offset) <= largest_offset)) {
            r.refused = true;
            r.why = d.frequency_hz > 0
                        ? "the feed offset must lie between -1e6 and 1e6 wavelengths"
                        : "a feed offset with a unit (--feed-offset) needs a frequency";
            return std::nullopt;
        }
    }
    std::string why;
    auto t = TabulatedFeed::make(cuts, offset, &why);
    if (t && c.offset_auto) {
        r.offset_auto = true;
        r.offset = phase_centre_offset(*t, d.thetae);
        t = TabulatedFeed::make(cuts, r.offset, &why);
    }
    if (!t) { // checked when the choice was read
        r.refused = true;
        r.why = why;
    }
    return t;
}

} // namespace

ChosenFeed choose_feed(const FeedChoice& c, const FeedDesign& d) {
    ChosenFeed r;
    auto raised_cosine = [&](double qe, double qh) {
        r.raised_cosine = true;
        r.qe = qe;
        r.qh = qh;
        r.density_exponent = std::max(qe, qh);
        r.planes_differ = qe != qh;
        if (auto f = feeds::RaisedCosineFeed::make(qe, qh, &r.feed_why))
            r.feed = std::make_unique<feeds::RaisedCosineFeed>(*f);
    };
    auto other = [&](std::unique_ptr<feeds::Feed> f) {
        r.raised_cosine = false;
        r.density_exponent = equivalent_exponent(*f, d.thetae);
        r.feed = std::move(f);
    };
    switch (c.kind) {
    case FeedKind::design_cosine:
        raised_cosine(d.exponent, d.exponent);
        break;
    case FeedKind::cosine:
        raised_cosine(c.qe.value_or(d.exponent), c.qh.value_or(d.exponent));
        r.name = format_name("cos E=%.2f H=%.2f", r.qe, r.qh);
        break;
    case FeedKind::gauss_dialog:
    case FeedKind::gauss:
        if (!choose_gaussian(c, d, r)) return r;
        r.raised_cosine = false;
        r.density_exponent = equivalent_exponent(*r.feed);
        break;
    case FeedKind::horn:
        if (!choose_horn(c, d, r)) return r;
        r.raised_cosine = false;
        r.density_exponent = equivalent_exponent(*r.feed);
        break;
    case FeedKind::file: {
        auto t = choose_table(c, d, r);
        if (!t) return r;
        other(std::make_unique<TabulatedFeed>(std::move(*t)));
        r.name = base_name(c.path);
        r.planes_differ = true;
        break;
    }
    }
    return r;
}

namespace {
double exponent_of_angle(double a) {
    if (!(a > 0)) return 0;
    return -0.15 / std::log10(std::cos(a));
}
} // namespace

double equivalent_exponent(const feeds::Feed& feed) {
    return exponent_of_angle(narrower_three_db_angle(feed));
}

double equivalent_exponent(const feeds::Feed& feed, double thetae) {
    double a = narrower_three_db_angle(feed);
    const auto* table = dynamic_cast<const TabulatedFeed*>(&feed);
    if (table && thetae > 0) {
        const double structure = 3 * table->structure_step(thetae);
        if (!(a > 0) || structure < a) a = structure;
    }
    return exponent_of_angle(std::min(a, feeds::pi / 2 * 0.999));
}

namespace {

// The co-polar far field over the cone as the phase efficiency weighs it: per midpoint
// θ_i its cos θ_i − 1 and the sum over φ of co·tan(θ_i/2), and the sum of |co|·tan(θ/2).
struct ConeSums {
    std::vector<double> cos_minus_1;
    std::vector<feeds::cplx> co;
    double abs_co = 0;
};

ConeSums cone_sums(const feeds::Feed& feed, double cone) {
    constexpr int n_theta = 256, n_phi = 32;
    ConeSums c;
    const double h = cone / n_theta;
    for (int i = 0; i < n_theta; ++i) {
        const double t = (i + 0.5) * h, w = std::tan(t / 2);
        feeds::cplx sum = 0;
        for (int j = 0; j < n_phi; ++j) {
            const double phi = 2 * feeds::pi * (j + 0.5) / n_phi;
            const feeds::FarField f = feed.far_field(t, phi);
            const feeds::cplx co =
                feeds::ludwig3(f.e_theta, f.e_phi, std::cos(phi), std::sin(phi)).co;
            sum += w * co;
            c.abs_co += w * std::abs(co);
        }
        c.cos_minus_1.push_back(-2 * std::pow(std::sin(t / 2), 2));
        c.co.push_back(sum);
    }
    return c;
}

// The phase efficiency of the sums with the reference moved dz; the phase common to every
// direction, k·dz, is left out.
double efficiency(const ConeSums& c, double dz) {
    if (!(c.abs_co > 0)) return 0;
    feeds::cplx sum = 0;
    for (size_t i = 0; i < c.co.size(); ++i)
        sum += c.co[i] * std::polar(1.0, feeds::k0 * dz * c.cos_minus_1[i]);
    return std::norm(sum) / (c.abs_co * c.abs_co);
}

} // namespace

double cone_phase_efficiency(const feeds::Feed& feed, double cone, double dz) {
    if (!(cone > 0) || !std::isfinite(dz)) return 0;
    return efficiency(cone_sums(feed, std::min(cone, feeds::pi / 2)), dz);
}

double phase_centre_offset(const feeds::Feed& feed, double cone) {
    if (!(cone > 0)) return 0;
    cone = std::min(cone, feeds::pi / 2);
    const ConeSums c = cone_sums(feed, cone);
    const double period = 1 / (2 * std::pow(std::sin(cone / 2), 2));
    const double reach = std::min(8 * period, largest_offset), step = period / 40;
    double best = 0, best_value = efficiency(c, 0);
    for (double dz = -reach; dz <= reach; dz += step) {
        const double v = efficiency(c, dz);
        if (v > best_value) best = dz, best_value = v;
    }
    // Golden section in the scan's bracket around its best.
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = best - step, b = best + step;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = efficiency(c, x1), f2 = efficiency(c, x2);
    while (b - a > 1e-7 * period) {
        if (f1 < f2) {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + g * (b - a), f2 = efficiency(c, x2);
        } else {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - g * (b - a), f1 = efficiency(c, x1);
        }
    }
    const double found = (a + b) / 2;
    return efficiency(c, found) >= best_value ? found : best;
}

} // namespace feeds
