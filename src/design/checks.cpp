#include "design/checks.h"

#include <cmath>

#include "design/design_state.h"

int pre_check1() {
    const float limit = 10000;
    const double d = ds.d, dc = ds.dc, L = ds.L;
    int code = -1;
    if (ds.d > limit || ds.d < 4) code = 1;
    if (ds.L > limit || ds.L < 1) code = 1;
    if (ds.vs > limit || ds.vs < 1) code = 1;
    if (ds.thetae > 1.57) code = 0;
    if (ds.thetae < 0.002) code = 4;
    if (ds.dc < 0) code = 0;
    if (10 * d < dc) code = 3;
    if (10 * d < L) code = 3;
    if (d / 20 > L) code = 1;
    if (std::fabs(static_cast<double>(ds.elevat)) > 1.571) code = 1;
    return code;
}

int check_err1() {
    const double sigma = ds.sigma, ab = ds.angle_b, ae = ds.angle_e;
    const double beta = ds.beta, alpha = ds.alpha, thetae = ds.thetae, d = ds.d;
    int code = -1;
    if ((beta - ae + alpha) - sigma * thetae > 2.97 ||
        sigma * thetae + (beta - ab + alpha) > 2.97 || -ae > 2.97)
        code = 1;
    if (thetae > 1.57) code = 0;
    if (5 * d < ds.c) code = 3;
    if (beta > 1.57) code = 4;
    if (beta - ae > 3.13) code = 0;
    if (ds.dc < 0) code = 0;
    if (10 * d < ds.dc) code = 3;
    if (10 * d < ds.L) code = 3;
    if (10 * d < ds.focus_len) code = 3;
    return code;
}
