// The closed-form geometry of the offset dual-reflector antenna and the feed rules.
//
// Each `_cal` equation reads the design record it is given (the interactive program
// passes its one record `ds`), evaluates in double from the stored floats and returns the
// value its caller stores; none writes the record. No equation touches any other state,
// so different records may be evaluated on different threads at once. Frame: origin F1 at the
// paraboloid focus, x along the paraboloid axis away from the vertex, y towards the aperture; an
// angle psi names the ray through the points -rho*(cos psi, sin psi).
//
// A degenerate design can put a zero under a division (e = 0, e = 1, 1 + sigma*s = 0,
// A = B, a subreflector ray along an asymptote, a zero focal length) or give a length
// beyond the float range. There the equation returns a value that the validity checks
// refuse instead of faulting, and counts the event in the caller's DegenerateEvents:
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

#include "state/design_state.h"

// Stands for a length that has no finite value at a degenerate design.
constexpr float undefined_length = 1e30f;

// Where an equation met a degenerate design: the count of such evaluations, kept by the
// caller (the solver keeps one per pass). An equation given none records nothing.
struct DegenerateEvents {
    int count = 0;
};

float Do_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float thetau_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float thetao_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float thetal_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float e_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float alpha_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float thetae_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float c_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float vs_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float dc_cal(const DesignState& s, DegenerateEvents* events = nullptr);
float L_cal(const DesignState& s, DegenerateEvents* events = nullptr);

// Exponent n of the raised-cosine feed cos^n that is s.taper dB down at edge_angle
// (rad). Where the rule has no value (cos(edge_angle) <= 0, or an edge angle so small
// that log10(cos) is 0) the current s.exponent is returned unchanged.
float feed_exponent(const DesignState& s, float edge_angle);

// Sizes the feed horn for s.taper and s.thetae: writes s.horn_d and s.horn_l.
// An edge angle whose sine is 0 gets the smallest horn, horn_d = 1.
void horn_sizing(DesignState& s);
