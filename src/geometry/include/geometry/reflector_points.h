// Points of the two reflectors and the feed in the geometric frame: origin F1 at the
// paraboloid focus, lengths in wavelengths; the ray psi (radians) runs from F1 through
// -(cos psi, sin psi). The antenna drawing and the drag's rubber bands both place their
// points with these.
#pragma once

namespace geometry {

struct Point {
    double x = 0, y = 0;
};

// The point at signed distance rho from F1 on the ray psi: -rho (cos psi, sin psi).
Point on_ray(double rho, double psi);

// The paraboloid's distance from F1 on the ray psi: 2 f / (1 + cos psi).
double paraboloid_distance(double f, double psi);
Point paraboloid_point(double f, double psi);

// The subreflector, the conic with foci F1 and F2: the point -sigma r (cos psi, sin psi)
// with r = sigma c (e^2 - 1) / (e (1 + e cos(psi - beta))); sigma selects the branch and,
// being +1 or -1, leaves the point itself as it is.
Point subreflector_point(double c, double e, double beta, double sigma, double psi);

// The feed point F2, the conic's second focus: -2 c (cos beta, sin beta).
Point feed_point(double c, double beta);

// The angle of the feed horn's axis, from its apex toward its aperture, in this frame:
// the central ray's angle alpha + beta turned by the feed's pointing error elevat. The
// horn points along (cos, sin) of it from F2.
double horn_axis_angle(float alpha, float beta, float elevat);

// Divides unless the result would not be a finite number: false for a zero or non-finite
// denominator or a non-finite numerator, and for a quotient that is not finite.
bool finite_quotient(double num, double den, double& out);

// The distances for a design that may be degenerate, as the drag's rubber bands need
// them: false where a quotient would not be finite. The paraboloid's is the one above;
// the subreflector's signed distance s (the point is -s (cos psi, sin psi)) is evaluated
// as (c / e) (e^2 - 1) / (1 + e cos(psi - beta)), which may round differently from the
// drawing's r in its last bit: each keeps its own evaluation, so that neither the
// drawing's pixels nor the bands' move.
bool checked_paraboloid_distance(double f, double psi, double& rho);
bool checked_subreflector_distance(double c, double e, double beta, double psi, double& s);

} // namespace geometry
