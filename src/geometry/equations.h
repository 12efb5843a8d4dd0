// The closed-form geometry of the offset dual-reflector antenna and the feed rules.
//
// Each `_cal` equation takes no argument, reads the design state `ds`, evaluates in
// double from the stored floats and returns the value its caller stores; none writes
// the state. Frame: origin F1 at the paraboloid focus, x along the paraboloid axis away
// from the vertex, y towards the aperture; an angle psi names the ray through the points
// -rho*(cos psi, sin psi).
//
// A degenerate design can put a zero under a division (e = 0, e = 1, 1 + sigma*s = 0,
// A = B, a subreflector ray along an asymptote, a zero focal length) or give a length
// beyond the float range. There the equation returns a value that the validity checks
// refuse instead of faulting, and counts the event (see degenerate_count()):
//
//   quantity                      value returned     refused by check_err1 as
//   angle_e, thetao, angle_b      -pi                -angle_e > 2.97, and beta - angle_e > 3.13
//                                                    after it (code 0 for beta > -0.011)
//   e                             -1                 (no conic; c_cal then fails)
//   alpha (e = 1)                 0, its limit       (thetae_cal fails at e = 1)
//   thetae                        pi                 thetae > 1.57 (code 0)
//   c                             -1                 negative c (code 4)
//   Do, vs, dc, L                 undefined_length   10*d < dc, 10*d < L (code 3)
#pragma once

// Stands for a length that has no finite value at a degenerate design.
constexpr float undefined_length = 1e30f;

float Do_cal();
float thetau_cal();
float thetao_cal();
float thetal_cal();
float e_cal();
float alpha_cal();
float thetae_cal();
float c_cal();
float vs_cal();
float dc_cal();
float L_cal();

// Exponent n of the raised-cosine feed cos^n that is ds.taper dB down at edge_angle
// (rad). Where the rule has no value (cos(edge_angle) <= 0, or an edge angle so small
// that log10(cos) is 0) the current ds.exponent is returned unchanged.
float feed_exponent(float edge_angle);

// Sizes the feed horn for ds.taper and ds.thetae: writes ds.horn_d and ds.horn_l.
// An edge angle whose sine is 0 gets the smallest horn, horn_d = 1.
void horn_sizing();

namespace geometry {
// Number of equation evaluations that met a degenerate design since the last reset.
int degenerate_count();
void reset_degenerate_count();
} // namespace geometry
