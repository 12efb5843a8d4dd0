// The design solver: finds Do, focus_len and beta for the wanted clearance, length and
// feed edge angle.
#pragma once

#include "design/design_message.h"
#include "geometry/equations.h"
#include "state/design_state.h"

// On entry s.d, s.vs and s.sigma hold the design and s.dcdes, s.Ldes the wanted
// clearance and length; thetaedes is the wanted edge angle (rad). Makes 25 correcting
// passes, then falls back to one uncorrected pass if the corrections made any result
// worse than the first pass. Returns design_message::not_possible (4) when a pass gives a
// negative c or meets a degenerate design (a zero denominator, a value beyond the float
// range), else design_message::accepted (-1).
// s.dcdes and s.Ldes keep their corrected values. events, when given, receives the
// degenerate values met by the last pass made. Touches nothing but s and events.
int optimize_design(DesignState& s, float thetaedes, DegenerateEvents* events = nullptr);

// One pass of the solver with the current s.dcdes and s.Ldes and the edge-angle
// parameter thetaedes, without corrections: accepted, or not_possible as optimize_design
// returns it.
int solve_one_pass(DesignState& s, float thetaedes, DegenerateEvents* events = nullptr);
