#include "geometry/reflector_points.h"

#include <cmath>

namespace geometry {

Point on_ray(double rho, double psi) {
    return {-rho * std::cos(psi), -rho * std::sin(psi)};
}

double paraboloid_distance(double f, double psi) {
    return 2 * f / (1 + std::cos(psi));
}

Point paraboloid_point(double f, double psi) {
    return on_ray(paraboloid_distance(f, psi), psi);
}

Point subreflector_point(double c, double e, double beta, double sigma, double psi) {
    const double r = sigma * c * (e * e - 1) / (e * (1 + e * std::cos(psi - beta)));
    return on_ray(sigma * r, psi);
}

Point feed_point(double c, double beta) {
    return on_ray(2 * c, beta);
}

double horn_axis_angle(float alpha, float beta, float elevat) {
    return static_cast<double>(alpha) + beta + elevat;
}

bool finite_quotient(double num, double den, double& out) {
    if (den == 0 || !std::isfinite(num) || !std::isfinite(den)) return false;
    out = num / den;
    return std::isfinite(out);
}

bool checked_paraboloid_distance(double f, double psi, double& rho) {
    return finite_quotient(2.0 * f, 1.0 + std::cos(psi), rho);
}

bool checked_subreflector_distance(double c, double e, double beta, double psi, double& s) {
    double ce = 0;
    if (!finite_quotient(c, e, ce)) return false;
    return finite_quotient(ce * (e * e - 1.0), 1.0 + e * std::cos(psi - beta), s);
}

} // namespace geometry
