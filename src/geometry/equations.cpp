#include "geometry/equations.h"

#include <cfloat>
#include <cmath>

#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "state/design_state.h"

namespace {

constexpr double pi = constants::pi;

// Beyond this aperture the horn length 0.5*horn_d / tan(2*atan(0.4/horn_d)), about
// horn_d^2 / 1.6, leaves the float range.
constexpr double largest_horn_d = 1e19;

// Records a degenerate design and passes on the value that stands for it.
float degenerate(DegenerateEvents* events, float stand_in) {
    if (events) ++events->count;
    return stand_in;
}

// A length as stored, or the stand-in when it is beyond the float range.
float stored_length(DegenerateEvents* events, double v) {
    if (std::fabs(v) > FLT_MAX) return degenerate(events, undefined_length);
    return static_cast<float>(v);
}

// num / den, unless den is zero.
bool quotient(double num, double den, double& q) {
    if (den == 0) return false;
    q = num / den;
    return true;
}

// The subreflector's denominator D(psi) = 1 + e*cos(psi - beta).
double subreflector_den(const DesignState& s, double psi) {
    return 1 + static_cast<double>(s.e) * std::cos(psi - static_cast<double>(s.beta));
}

// The direction -2*atan(height / (2f)) of the paraboloid point at that height.
float paraboloid_direction(const DesignState& s, DegenerateEvents* events, double height) {
    double q = 0;
    if (!quotient(height, 2.0 * s.focus_len, q)) return degenerate(events, static_cast<float>(-pi));
    return static_cast<float>(-2.0 * std::atan(q));
}

// A = sin(ab) / D(ab) minus B = sin(ae) / D(ae); false at a ray along an asymptote.
bool edge_difference(const DesignState& s, double& a_minus_b) {
    const double ab = s.angle_b, ae = s.angle_e;
    double a = 0, b = 0;
    if (!quotient(std::sin(ab), subreflector_den(s, ab), a)) return false;
    if (!quotient(std::sin(ae), subreflector_den(s, ae), b)) return false;
    a_minus_b = a - b;
    return true;
}

// The term coef*cos(psi)/D(psi) of the length; a zero coefficient drops the ray.
bool length_term(const DesignState& s, double coef, double psi, double& term) {
    term = 0;
    if (coef == 0) return true;
    return quotient(coef * std::cos(psi), subreflector_den(s, psi), term);
}

} // namespace

float Do_cal(const DesignState& s, DegenerateEvents* events) {
    const double d = s.d, vs = s.vs, sigma = s.sigma;
    double ratio = 0, Do = 0;
    if (!quotient(sigma * vs, d, ratio) || !quotient((d + vs) / 2 + s.dcdes, 1 + ratio, Do))
        return degenerate(events, undefined_length);
    return stored_length(events, Do);
}

float thetau_cal(const DesignState& s, DegenerateEvents* events) {
    return paraboloid_direction(s, events, static_cast<double>(s.Do) + s.d / 2.0);
}

float thetao_cal(const DesignState& s, DegenerateEvents* events) {
    return paraboloid_direction(s, events, s.Do);
}

float thetal_cal(const DesignState& s, DegenerateEvents* events) {
    return paraboloid_direction(s, events, static_cast<double>(s.Do) - s.d / 2.0);
}

float e_cal(const DesignState& s, DegenerateEvents* events) {
    const double beta = s.beta, sigma = s.sigma;
    double t = 0;
    if (!quotient(std::tan(beta / 2), std::tan((beta - s.thetao) / 2), t))
        return degenerate(events, -1);
    if (t < 0) return -1; // no conic fits
    const double root = checked::sqrt(t);
    double e = 0;
    if (!quotient(1 - sigma * root, 1 + sigma * root, e)) return degenerate(events, -1);
    return static_cast<float>(e);
}

float alpha_cal(const DesignState& s, DegenerateEvents* events) {
    const double e = s.e;
    double ratio = 0;
    // e = 1 comes only from beta = 0, where the feed axis tends to alpha = 0.
    if (!quotient(e + 1, e - 1, ratio)) return degenerate(events, 0);
    return static_cast<float>(2 * std::atan(ratio * std::tan(s.beta / 2.0)));
}

float thetae_cal(const DesignState& s, DegenerateEvents* events) {
    const double e = s.e, sigma = s.sigma;
    double ratio = 0;
    // At e = 1 the subreflector has collapsed onto the axis and alpha has no value.
    if (e == 1 || !quotient(1 - e, 1 + e, ratio)) return degenerate(events, static_cast<float>(pi));
    const double half = (static_cast<double>(s.angle_e) - s.beta) / 2;
    return static_cast<float>(-sigma * (2 * std::atan(ratio * std::tan(half)) - s.alpha));
}

float c_cal(const DesignState& s, DegenerateEvents* events) {
    const double e = s.e;
    double a_minus_b = 0, c = 0;
    if (!edge_difference(s, a_minus_b) ||
        !quotient(e * s.vs, std::fabs(e * e - 1) * a_minus_b, c) || std::fabs(c) > FLT_MAX)
        return degenerate(events, -1);
    return static_cast<float>(c);
}

float vs_cal(const DesignState& s, DegenerateEvents* events) {
    const double e = s.e;
    double a_minus_b = 0, ce = 0;
    if (!edge_difference(s, a_minus_b) || !quotient(s.c, e, ce))
        return degenerate(events, undefined_length);
    return stored_length(events, ce * std::fabs(e * e - 1) * a_minus_b);
}

float dc_cal(const DesignState& s, DegenerateEvents* events) {
    const double e = s.e, ae = s.angle_e, sigma = s.sigma;
    double ce = 0, edge = 0;
    if (!quotient(s.c, e, ce) ||
        !quotient(ce * (e * e - 1) * std::sin(ae), subreflector_den(s, ae), edge))
        return degenerate(events, undefined_length);
    return stored_length(events, (s.Do - s.d / 2.0) + edge - (sigma + 1) * s.vs / 2);
}

float L_cal(const DesignState& s, DegenerateEvents* events) {
    const double e = s.e, ab = s.angle_b, ae = s.angle_e, sigma = s.sigma;
    double P = 0, ce = 0, upper = 0, lower = 0;
    if (!quotient(2.0 * s.focus_len * std::cos(ab), 1 + std::cos(ab), P) || !quotient(s.c, e, ce) ||
        !length_term(s, sigma - 1, ae, upper) || !length_term(s, sigma + 1, ab, lower))
        return degenerate(events, undefined_length);
    const double K = ce * (e * e - 1) / 2;
    return stored_length(events, P + K * (upper - lower));
}

float feed_exponent(const DesignState& s, float edge_angle) {
    const double cosine = std::cos(static_cast<double>(edge_angle));
    if (!(cosine > 0)) return s.exponent;
    const double lg = checked::log10(cosine);
    double n = 0;
    if (!quotient(-static_cast<double>(s.taper) / 20, lg, n)) return s.exponent;
    return static_cast<float>(n);
}

void horn_sizing(DesignState& s) {
    const double taper = s.taper;
    // A taper of exactly 7 takes the power form.
    const float t1 = taper > 7 ? static_cast<float>((taper + 4.87) / 3.49)
                               : static_cast<float>(checked::pow(taper / 0.645, 0.514));
    double horn_d = 0;
    if (!quotient(t1 / pi, std::sin(static_cast<double>(s.thetae)), horn_d) ||
        std::fabs(horn_d) > largest_horn_d)
        horn_d = 1;
    s.horn_d = static_cast<float>(horn_d);
    if (s.horn_d < 1) s.horn_d = 1;
    const float t2 = static_cast<float>(2 * std::atan(0.4 / s.horn_d));
    s.horn_l = static_cast<float>((s.horn_d / 2.0) / std::tan(static_cast<double>(t2)));
}
