#include "feeds/feed.h"

#include <cmath>

#include "numeric/checked_math.h"

namespace feeds {

namespace {

constexpr double negligible = 1e-150; // smaller amplitudes are taken as zero

// x·cos φ·θ̂ − y·sin φ·φ̂ style components into Cartesian ones, at (θ, φ).
CVec3 spherical_to_cartesian(cplx e_theta, cplx e_phi, double theta, double phi) {
    const double ct = std::cos(theta), st = std::sin(theta);
    const double cp = std::cos(phi), sp = std::sin(phi);
    const Vec3 t{ct * cp, ct * sp, -st};
    const Vec3 f{-sp, cp, 0};
    return {e_theta * t.x + e_phi * f.x, e_theta * t.y + e_phi * f.y, e_theta * t.z + e_phi * f.z};
}

void set_why(std::string* why, const char* text) {
    if (why) *why = text;
}

// ∫ from −1 to 1 of ((1 + c)/2)² e^(2kb(c − 1)) dc, the Gaussian far field's power
// integral over cos θ. Closed form for s = 2kb > 1, Gauss–Legendre (exact to rounding
// for this smooth integrand) below.
double gaussian_power_integral(double kb) {
    const double s = 2 * kb;
    if (s > 1) {
        const double e2s = std::exp(-2 * s);
        const double i0 = (1 - e2s) / s;
        const double i1 = 1 / (s * s) - e2s * (2 / s + 1 / (s * s));
        const double i2 = 2 / (s * s * s) - e2s * (4 / s + 4 / (s * s) + 2 / (s * s * s));
        return i0 - i1 + i2 / 4;
    }
    // 16-point Gauss–Legendre on u in [0, 2], integrand (1 − u/2)² e^(−su).
    static const double x[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274,
                                0.6178762444026438, 0.7554044083550030, 0.8656312023878318,
                                0.9445750230732326, 0.9894009349916499};
    static const double w[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                                0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                                0.0622535239386479, 0.0271524594117541};
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
        for (const double sign : {-1.0, 1.0}) {
            const double u = 1 + sign * x[i];
            const double a = 1 - u / 2;
            sum += w[i] * a * a * std::exp(-s * u);
        }
    }
    return sum;
}

} // namespace

NearField point_source_field(const Feed& feed, Vec3 p) {
    const double rho = std::hypot(p.x, p.y);
    const double r = std::hypot(rho, p.z);
    if (!(r > 0)) return {};
    const double theta = std::atan2(rho, p.z);
    const double phi = rho > 0 ? std::atan2(p.y, p.x) : 0.0;
    const FarField f = feed.far_field(theta, phi);
    const double kr = std::fmod(k0 * r, 2 * pi);
    const cplx g = cplx(std::cos(kr), -std::sin(kr)) / r;
    const CVec3 e = spherical_to_cartesian(g * f.e_theta, g * f.e_phi, theta, phi);
    const CVec3 rhat = to_complex((1 / r) * p);
    return {e, (1 / eta0) * cross(rhat, e)};
}

// --- Raised cosine -------------------------------------------------------------------

std::optional<RaisedCosineFeed> RaisedCosineFeed::make(double qe, double qh, std::string* why) {
    if (!std::isfinite(qe) || !std::isfinite(qh) || qe < 0 || qh < 0 || qe > 1e6 || qh > 1e6) {
        set_why(why, "raised-cosine exponents must lie between 0 and 1e6");
        return std::nullopt;
    }
    return RaisedCosineFeed(qe, qh);
}

RaisedCosineFeed::RaisedCosineFeed(double qe, double qh) : qe_(qe), qh_(qh) {
    // P = (A²/(2η))·π·(1/(2qe + 1) + 1/(2qh + 1)) = 4π.
    amplitude_ = std::sqrt(8 * eta0 / (1 / (2 * qe + 1) + 1 / (2 * qh + 1)));
}

FarField RaisedCosineFeed::far_field(double theta, double phi) const {
    const double c = std::cos(theta);
    if (!(c > 0)) return {};
    double pe = checked::pow(c, qe_), ph = checked::pow(c, qh_);
    if (pe < negligible) pe = 0;
    if (ph < negligible) ph = 0;
    return {amplitude_ * pe * std::cos(phi), -amplitude_ * ph * std::sin(phi)};
}

// --- Gaussian beam --------------------------------------------------------------------

double GaussianFeed::minimum_taper_db(double angle) {
    return 20 * std::log10(2 / (1 + std::cos(angle)));
}

std::optional<GaussianFeed> GaussianFeed::make(double taper_db, double angle, GaussianField field,
                                               std::string* why) {
    if (!std::isfinite(angle) || !(angle > 0) || !(angle < pi / 2)) {
        set_why(why, "the Gaussian beam's angle must lie between 0 and 90 degrees");
        return std::nullopt;
    }
    if (!std::isfinite(taper_db) || !(taper_db > 0) || taper_db > 1000) {
        set_why(why, "the Gaussian beam's taper must lie between 0 and 1000 dB");
        return std::nullopt;
    }
    if (!(taper_db > minimum_taper_db(angle))) {
        set_why(why, "the Gaussian beam's taper must exceed 20*log10(2/(1+cos(angle))) dB, "
                     "that of its Huygens factor alone");
        return std::nullopt;
    }
    // ((1 + cos A)/2)·exp(kb(cos A − 1)) = 10^(−taper/20).
    const double c = std::cos(angle);
    const double kb = (std::log((1 + c) / 2) + taper_db * std::log(10.0) / 20) / (1 - c);
    return GaussianFeed(kb, field);
}

std::optional<GaussianFeed> GaussianFeed::from_waist(double w0, GaussianField field, double dz) {
    if (!std::isfinite(w0) || !(w0 > 0) || !std::isfinite(dz)) return std::nullopt;
    const double kb = 2 * pi * pi * w0 * w0;
    if (!std::isfinite(kb)) return std::nullopt;
    return GaussianFeed(kb, field, dz);
}

GaussianFeed::GaussianFeed(double kb, GaussianField field, double dz)
    : kb_(kb), b_(kb / k0), dz_(dz), field_(field) {
    // P = (A²/(2η))·2π·∫((1 + c)/2)² e^(2kb(c − 1)) dc = 4π.
    amplitude_ = std::sqrt(4 * eta0 / gaussian_power_integral(kb));
}

FarField GaussianFeed::far_field(double theta, double phi) const {
    const double c = std::cos(theta);
    const double arg = kb_ * (c - 1);
    if (arg < -600) return {};
    const double a = amplitude_ * (1 + c) / 2 * std::exp(arg);
    if (a < negligible) return {};
    if (dz_ != 0) {
        const cplx turn = std::polar(a, k0 * dz_ * c);
        return {turn * std::cos(phi), -turn * std::sin(phi)};
    }
    return {a * std::cos(phi), -a * std::sin(phi)};
}

NearField GaussianFeed::field_at(Vec3 p) const {
    if (field_ == GaussianField::point_source) return point_source_field(*this, p);
    // Distance to the complex source point, principal square root (Re R ≥ 0).
    const CVec3 rv{p.x, p.y, cplx(p.z - dz_, b_)};
    const cplx R = std::sqrt(dot(rv, rv));
    if (!(std::abs(R) > 1e-9)) return {};
    const CVec3 n = (1.0 / R) * rv;
    // e^(−jkR − kb)/R; Im R ≤ b keeps the real part of the exponent ≤ 0.
    const double re_exp = k0 * R.imag() - kb_;
    if (re_exp < -600) return {};
    const double ph = std::fmod(k0 * R.real(), 2 * pi);
    const cplx g = std::exp(re_exp) * cplx(std::cos(ph), -std::sin(ph)) / R;
    const cplx f1 = 1.0 / (cplx(0, k0) * R); // 1/(jkR)
    const cplx f2 = f1 + f1 * f1;
    const CVec3 a{1, 0, 0}, b{0, 1, 0};
    const cplx na = n.x, nb = n.y;                   // n·a, n·b
    const CVec3 transverse_a = a - na * n;           // (n × a) × n
    const CVec3 transverse_b = b - nb * n;           // (n × b) × n
    const CVec3 quasi_static_a = (3.0 * na) * n - a; // 3n(n·a) − a
    const CVec3 quasi_static_b = (3.0 * nb) * n - b;
    const cplx c = amplitude_ / 2 * g;
    // Electric dipole along x and magnetic dipole η times it along y.
    const CVec3 e = c * (transverse_a - f2 * quasi_static_a - (1.0 + f1) * cross(n, b));
    const CVec3 h = (c / eta0) * ((1.0 + f1) * cross(n, a) + transverse_b - f2 * quasi_static_b);
    return {e, h};
}

} // namespace feeds
