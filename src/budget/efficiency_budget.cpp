#include "budget/efficiency_budget.h"

#include <cmath>
#include <cstdio>

#include "numeric/legendre.h"

namespace budget {

namespace {

using feeds::cplx;
using feeds::CVec3;
using feeds::Vec3;

constexpr double pi = feeds::pi;

struct Node {
    double x = 0, w = 0;
};

// Gauss–Legendre nodes and weights on [−1, 1]: Newton's method on P_n from the three-term
// recurrence, started from the Chebyshev-like guess cos(π(i − 1/4)/(n + 1/2)).
std::vector<Node> gauss_legendre(int n) {
    std::vector<Node> nodes(static_cast<size_t>(n));
    for (int i = 0; i < (n + 1) / 2; ++i) {
        double x = std::cos(pi * (i + 0.75) / (n + 0.5));
        double dp = 1;
        for (int iter = 0; iter < 100; ++iter) {
            double p = 0;
            dp = quadrature::legendre_slope(n, x, p);
            const double dx = p / dp;
            x -= dx;
            if (std::fabs(dx) < 1e-15) break;
        }
        const double w = 2 / ((1 - x * x) * dp * dp);
        nodes[size_t(i)] = {-x, w};
        nodes[size_t(n - 1 - i)] = {x, w};
    }
    return nodes;
}

// A value within rounding of 1 shows 0.000 dB, not -0.000.
double to_db(double v) {
    if (!(v > 1e-20)) return -200;
    const double db = 10 * std::log10(v);
    return std::fabs(db) < 0.0005 ? 0.0 : db;
}

void fail(std::string* why, const char* reason) {
    if (why) *why = reason;
}

} // namespace

std::optional<Budget> compute_budget(const Paraboloid& p, const feeds::Feed& feed, Grid grid,
                                     std::string* why) {
    // Finite first: an ordered comparison with NaN would trip the invalid-operation trap.
    if (!std::isfinite(p.d) || !std::isfinite(p.f) || !std::isfinite(p.rmin) ||
        !std::isfinite(p.d0) || !std::isfinite(p.elevat)) {
        fail(why, "the reflector's dimensions and the feed tilt must be finite");
        return std::nullopt;
    }
    if (!(p.d > 0) || !(p.f > 0)) {
        fail(why, "the diameter and the focal length must be positive");
        return std::nullopt;
    }
    if (!(p.rmin >= 0) || !(p.rmin < p.d / 2)) {
        fail(why, "the inner radius must lie in [0, D/2)");
        return std::nullopt;
    }
    if (grid.radial < 2 || grid.angular < 2) {
        fail(why, "the grid needs at least 2 points in radius and angle");
        return std::nullopt;
    }

    const double ce = std::cos(p.elevat), se = std::sin(p.elevat);
    const double rmax = p.d / 2;
    const double half = (rmax - p.rmin) / 2, mid = (rmax + p.rmin) / 2;
    const double dphi = 2 * pi / grid.angular;
    const std::vector<Node> nodes = gauss_legendre(grid.radial);

    cplx sum_co = 0;
    double sum_abs = 0, sum_co2 = 0, sum_all2 = 0;
    for (const Node& node : nodes) {
        const double rho = mid + half * node.x;
        const double weight = node.w * half * rho * dphi;
        for (int j = 0; j < grid.angular; ++j) {
            const double a = j * dphi;
            const double x = p.d0 + rho * std::cos(a), y = rho * std::sin(a);
            const double s = x * x + y * y;
            const double z = s / (4 * p.f) - p.f;
            const double r = s / (4 * p.f) + p.f;

            // The point in the feed frame: turned by π about x, then by ELEVAT about y.
            const double xf = x * ce + z * se, yf = -y, zf = x * se - z * ce;
            const double cos_t = std::fmax(-1.0, std::fmin(1.0, zf / r));
            const double rho_f = std::sqrt(xf * xf + yf * yf);
            double cos_p = 1, sin_p = 0;
            if (rho_f > 1e-12 * r) cos_p = xf / rho_f, sin_p = yf / rho_f;
            const double sin_t = rho_f / r;
            const feeds::FarField ff = feed.far_field(std::acos(cos_t), std::atan2(sin_p, cos_p));
            const CVec3 ef{ff.e_theta * (cos_t * cos_p) - ff.e_phi * sin_p,
                           ff.e_theta * (cos_t * sin_p) + ff.e_phi * cos_p, ff.e_theta * (-sin_t)};
            // Back to the reflector frame.
            const CVec3 e{ef.x * ce + ef.z * se, -ef.y, ef.x * se - ef.z * ce};

            const double nlen = std::sqrt(s / (4 * p.f * p.f) + 1);
            const Vec3 n{-x / (2 * p.f) / nlen, -y / (2 * p.f) / nlen, 1 / nlen};
            const cplx ne = e.x * n.x + e.y * n.y + e.z * n.z;
            const CVec3 ea = cplx(1 / r) * ((2.0 * ne) * feeds::to_complex(n) - e);

            const cplx co = ea.x;
            sum_co += weight * co;
            sum_abs += weight * std::abs(co);
            sum_co2 += weight * std::norm(co);
            sum_all2 += weight * (std::norm(ea.x) + std::norm(ea.y) + std::norm(ea.z));
        }
    }

    Budget b;
    const double area = pi * p.d * p.d / 4;
    const double to_power = 1 / (2 * feeds::eta0);
    b.spillover = sum_all2 * to_power / feeds::radiated_power;
    if (sum_co2 > 0 && sum_abs > 0) {
        b.illumination = sum_abs * sum_abs / (area * sum_co2);
        b.phase = std::norm(sum_co) / (sum_abs * sum_abs);
        b.polarisation = sum_co2 / sum_all2;
        b.aperture_efficiency = std::norm(sum_co) * to_power / (feeds::radiated_power * area);
    }
    return b;
}

std::vector<std::string> budget_lines(const Budget& b) {
    return term_lines({{"Spillover", b.spillover},
                       {"Illumination", b.illumination},
                       {"Phase", b.phase},
                       {"Polarisation", b.polarisation},
                       {"Total", b.total()}});
}

std::vector<std::string> term_lines(const std::vector<Term>& terms, int name_width) {
    std::vector<std::string> lines;
    for (const Term& t : terms) {
        char line[96];
        std::snprintf(line, sizeof line, "%-*s %.5f  %6.2f %%  %8.3f dB", name_width, t.name,
                      t.value, 100 * t.value, to_db(t.value));
        lines.emplace_back(line);
    }
    return lines;
}

double po_aperture_efficiency(double gain_dbi, double d) {
    if (!(d > 0) || !std::isfinite(d) || !std::isfinite(gain_dbi)) return 0;
    // In logarithms first: an efficiency beyond any double (it cannot close anyway) is
    // infinite rather than an overflow, one too small to matter is 0.
    const double lg = gain_dbi / 10 - 2 * std::log10(pi * d);
    if (lg > 300) return HUGE_VAL;
    if (lg < -300) return 0;
    return std::pow(10.0, lg);
}

Closure check_closure(const Budget& b, double po_efficiency) {
    Closure c;
    const double product = b.total();
    char text[200];
    if (!std::isfinite(product) || !std::isfinite(po_efficiency) || !(product > 0) ||
        !(po_efficiency > 0)) {
        std::snprintf(text, sizeof text,
                      "Budget does not close: product %.5f against PO efficiency %.5f", product,
                      po_efficiency);
        c.message = text;
        return c;
    }
    c.difference_db = 10 * std::log10(product / po_efficiency);
    c.closes = std::fabs(c.difference_db) <= closure_tolerance_db;
    if (!c.closes) {
        std::snprintf(text, sizeof text,
                      "Budget does not close: product %.5f against PO efficiency %.5f "
                      "(%.3f dB apart)",
                      product, po_efficiency, c.difference_db);
        c.message = text;
    }
    return c;
}

Closure check_closure_against_gain(const Budget& b, double gain_dbi, double d) {
    if (!(gain_dbi > engine_gain_floor_dbi)) return Closure{true, 0, ""};
    return check_closure(b, po_aperture_efficiency(gain_dbi, d));
}

} // namespace budget
