// The design solver: finds Do, focus_len and beta for the wanted clearance, length and
// feed edge angle.
#pragma once

// On entry ds.d, ds.vs and ds.sigma hold the design and ds.dcdes, ds.Ldes the wanted
// clearance and length; thetaedes is the wanted edge angle (rad). Makes 25 correcting
// passes, then falls back to one uncorrected pass if the corrections made any result
// worse than the first pass. Returns 4 when a pass gives a negative c or meets a
// degenerate design (a zero denominator, a value beyond the float range), else -1.
// ds.dcdes and ds.Ldes keep their corrected values.
int optimize_design(float thetaedes);

// One pass of the solver with the current ds.dcdes and ds.Ldes and the edge-angle
// parameter thetaedes, without corrections: -1, or 4 as optimize_design returns it.
int solve_one_pass(float thetaedes);
