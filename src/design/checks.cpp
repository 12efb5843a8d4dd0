/*
 * Compares a design's sizes and angles with fixed limits on both sides of the solver:
 * solve_typed_design calls pre_check1 on the typed values and, if they pass, check_err1 on the
 * solved ones.
 */
#include "design/checks.h"

#include <cmath>

#include "design/design_message.h"
#include "state/design_state.h"

using namespace design_message;

int pre_check1(const DesignState& s) {
    const float limit = 10000;
    const double d = s.d, dc = s.dc, L = s.L;
    int code = accepted;
    if (s.d > limit || s.d < 4) code = unlikely_shape;
    if (s.L > limit || s.L < 1) code = unlikely_shape;
    if (s.vs > limit || s.vs < 1) code = unlikely_shape;
    if (s.thetae > 1.57) code = blockage;
    if (s.thetae < 0.002) code = not_possible;
    if (s.dc < 0) code = blockage;
    // Order matters: with d = 100, dc = 1200 exceeds 1000 and gives too_big, but an L of 4, under
    // 100 / 20 = 5, then turns the code into unlikely_shape.
    if (10 * d < dc) code = too_big;
    if (10 * d < L) code = too_big;
    if (d / 20 > L) code = unlikely_shape;
    // 1.571 lies just above pi/2, so a tilt of 90 degrees passes.
    if (std::fabs(static_cast<double>(s.elevat)) > 1.571) code = unlikely_shape;
    return code;
}

int check_err1(const DesignState& s) {
    const double sigma = s.sigma, ab = s.angle_b, ae = s.angle_e;
    const double beta = s.beta, alpha = s.alpha, thetae = s.thetae, d = s.d;
    int code = accepted;
    // sigma flips the sign of thetae between the two configurations; 2.97 rad is about 170
    // degrees.
    if ((beta - ae + alpha) - sigma * thetae > 2.97 ||
        sigma * thetae + (beta - ab + alpha) > 2.97 || -ae > 2.97)
        code = unlikely_shape;
    if (thetae > 1.57) code = blockage;
    if (5 * d < s.c) code = too_big;
    if (beta > 1.57) code = not_possible;
    if (beta - ae > 3.13) code = blockage;
    if (s.dc < 0) code = blockage;
    if (10 * d < s.dc) code = too_big;
    if (10 * d < s.L) code = too_big;
    if (10 * d < s.focus_len) code = too_big;
    return code;
}
