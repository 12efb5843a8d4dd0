#include "geometry/equations.h"

#include <cfloat>
#include <cmath>

#include "design/design_state.h"
#include "output/checked_math.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Beyond this aperture the horn length 0.5*horn_d / tan(2*atan(0.4/horn_d)), about
// horn_d^2 / 1.6, leaves the float range.
constexpr double largest_horn_d = 1e19;

int degenerate_events = 0;

// Records a degenerate design and passes on the value that stands for it.
float degenerate(float stand_in) {
    ++degenerate_events;
    return stand_in;
}

// A length as stored, or the stand-in when it is beyond the float range.
float stored_length(double v) {
    if (std::fabs(v) > FLT_MAX) return degenerate(undefined_length);
    return static_cast<float>(v);
}

// num / den, unless den is zero.
bool quotient(double num, double den, double& q) {
    if (den == 0) return false;
    q = num / den;
    return true;
}

// The subreflector's denominator D(psi) = 1 + e*cos(psi - beta).
double subreflector_den(double psi) {
    return 1 + static_cast<double>(ds.e) * std::cos(psi - static_cast<double>(ds.beta));
}

// The direction -2*atan(height / (2f)) of the paraboloid point at that height.
float paraboloid_direction(double height) {
    double q = 0;
    if (!quotient(height, 2.0 * ds.focus_len, q)) return degenerate(static_cast<float>(-pi));
    return static_cast<float>(-2.0 * std::atan(q));
}

// A = sin(ab) / D(ab) minus B = sin(ae) / D(ae); false at a ray along an asymptote.
bool edge_difference(double& a_minus_b) {
    const double ab = ds.angle_b, ae = ds.angle_e;
    double a = 0, b = 0;
    if (!quotient(std::sin(ab), subreflector_den(ab), a)) return false;
    if (!quotient(std::sin(ae), subreflector_den(ae), b)) return false;
    a_minus_b = a - b;
    return true;
}

// The term coef*cos(psi)/D(psi) of the length; a zero coefficient drops the ray.
bool length_term(double coef, double psi, double& term) {
    term = 0;
    if (coef == 0) return true;
    return quotient(coef * std::cos(psi), subreflector_den(psi), term);
}

} // namespace

namespace geometry {
int degenerate_count() {
    return degenerate_events;
}
void reset_degenerate_count() {
    degenerate_events = 0;
}
} // namespace geometry

float Do_cal() {
    const double d = ds.d, vs = ds.vs, sigma = ds.sigma;
    double ratio = 0, Do = 0;
    if (!quotient(sigma * vs, d, ratio) || !quotient((d + vs) / 2 + ds.dcdes, 1 + ratio, Do))
        return degenerate(undefined_length);
    return stored_length(Do);
}

float thetau_cal() {
    return paraboloid_direction(static_cast<double>(ds.Do) + ds.d / 2.0);
}

float thetao_cal() {
    return paraboloid_direction(ds.Do);
}

float thetal_cal() {
    return paraboloid_direction(static_cast<double>(ds.Do) - ds.d / 2.0);
}

float e_cal() {
    const double beta = ds.beta, sigma = ds.sigma;
    double t = 0;
    if (!quotient(std::tan(beta / 2), std::tan((beta - ds.thetao) / 2), t)) return degenerate(-1);
    if (t < 0) return -1; // no conic fits
    const double s = checked::sqrt(t);
    double e = 0;
    if (!quotient(1 - sigma * s, 1 + sigma * s, e)) return degenerate(-1);
    return static_cast<float>(e);
}

float alpha_cal() {
    const double e = ds.e;
    double ratio = 0;
    // e = 1 comes only from beta = 0, where the feed axis tends to alpha = 0.
    if (!quotient(e + 1, e - 1, ratio)) return degenerate(0);
    return static_cast<float>(2 * std::atan(ratio * std::tan(ds.beta / 2.0)));
}

float thetae_cal() {
    const double e = ds.e, sigma = ds.sigma;
    double ratio = 0;
    // At e = 1 the subreflector has collapsed onto the axis and alpha has no value.
    if (e == 1 || !quotient(1 - e, 1 + e, ratio)) return degenerate(static_cast<float>(pi));
    const double half = (static_cast<double>(ds.angle_e) - ds.beta) / 2;
    return static_cast<float>(-sigma * (2 * std::atan(ratio * std::tan(half)) - ds.alpha));
}

float c_cal() {
    const double e = ds.e;
    double a_minus_b = 0, c = 0;
    if (!edge_difference(a_minus_b) || !quotient(e * ds.vs, std::fabs(e * e - 1) * a_minus_b, c) ||
        std::fabs(c) > FLT_MAX)
        return degenerate(-1);
    return static_cast<float>(c);
}

float vs_cal() {
    const double e = ds.e;
    double a_minus_b = 0, ce = 0;
    if (!edge_difference(a_minus_b) || !quotient(ds.c, e, ce)) return degenerate(undefined_length);
    return stored_length(ce * std::fabs(e * e - 1) * a_minus_b);
}

float dc_cal() {
    const double e = ds.e, ae = ds.angle_e, sigma = ds.sigma;
    double ce = 0, edge = 0;
    if (!quotient(ds.c, e, ce) ||
        !quotient(ce * (e * e - 1) * std::sin(ae), subreflector_den(ae), edge))
        return degenerate(undefined_length);
    return stored_length((ds.Do - ds.d / 2.0) + edge - (sigma + 1) * ds.vs / 2);
}

float L_cal() {
    const double e = ds.e, ab = ds.angle_b, ae = ds.angle_e, sigma = ds.sigma;
    double P = 0, ce = 0, upper = 0, lower = 0;
    if (!quotient(2.0 * ds.focus_len * std::cos(ab), 1 + std::cos(ab), P) ||
        !quotient(ds.c, e, ce) || !length_term(sigma - 1, ae, upper) ||
        !length_term(sigma + 1, ab, lower))
        return degenerate(undefined_length);
    const double K = ce * (e * e - 1) / 2;
    return stored_length(P + K * (upper - lower));
}

float feed_exponent(float edge_angle) {
    const double cosine = std::cos(static_cast<double>(edge_angle));
    if (!(cosine > 0)) return ds.exponent;
    const double lg = checked::log10(cosine);
    double n = 0;
    if (!quotient(-static_cast<double>(ds.taper) / 20, lg, n)) return ds.exponent;
    return static_cast<float>(n);
}

void horn_sizing() {
    const double taper = ds.taper;
    // A taper of exactly 7 takes the power form.
    const float t1 = taper > 7 ? static_cast<float>((taper + 4.87) / 3.49)
                               : static_cast<float>(checked::pow(taper / 0.645, 0.514));
    double horn_d = 0;
    if (!quotient(t1 / pi, std::sin(static_cast<double>(ds.thetae)), horn_d) ||
        std::fabs(horn_d) > largest_horn_d)
        horn_d = 1;
    ds.horn_d = static_cast<float>(horn_d);
    if (ds.horn_d < 1) ds.horn_d = 1;
    const float t2 = static_cast<float>(2 * std::atan(0.4 / ds.horn_d));
    ds.horn_l = static_cast<float>((ds.horn_d / 2.0) / std::tan(static_cast<double>(t2)));
}
