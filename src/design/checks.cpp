#include "design/checks.h"

#include <cmath>

#include "state/design_state.h"

int pre_check1(const DesignState& s) {
    const float limit = 10000;
    const double d = s.d, dc = s.dc, L = s.L;
    int code = -1;
    if (s.d > limit || s.d < 4) code = 1;
    if (s.L > limit || s.L < 1) code = 1;
    if (s.vs > limit || s.vs < 1) code = 1;
    if (s.thetae > 1.57) code = 0;
    if (s.thetae < 0.002) code = 4;
    if (s.dc < 0) code = 0;
    if (10 * d < dc) code = 3;
    if (10 * d < L) code = 3;
    if (d / 20 > L) code = 1;
    if (std::fabs(static_cast<double>(s.elevat)) > 1.571) code = 1;
    return code;
}

int check_err1(const DesignState& s) {
    const double sigma = s.sigma, ab = s.angle_b, ae = s.angle_e;
    const double beta = s.beta, alpha = s.alpha, thetae = s.thetae, d = s.d;
    int code = -1;
    if ((beta - ae + alpha) - sigma * thetae > 2.97 ||
        sigma * thetae + (beta - ab + alpha) > 2.97 || -ae > 2.97)
        code = 1;
    if (thetae > 1.57) code = 0;
    if (5 * d < s.c) code = 3;
    if (beta > 1.57) code = 4;
    if (beta - ae > 3.13) code = 0;
    if (s.dc < 0) code = 0;
    if (10 * d < s.dc) code = 3;
    if (10 * d < s.L) code = 3;
    if (10 * d < s.focus_len) code = 3;
    return code;
}
