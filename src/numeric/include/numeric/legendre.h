// The Legendre polynomial P_n and its slope, and the Gauss–Legendre rules built on them.
#pragma once

#include <cmath>
#include <vector>

#include "numeric/constants.h"

namespace quadrature {

// P_n'(x) from the three-term recurrence, n >= 1 and |x| < 1; p_n is set to P_n(x).
inline double legendre_slope(int n, double x, double& p_n) {
    double p0 = 1, p1 = x;
    for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
    }
    p_n = p1;
    return n * (x * p1 - p0) / (x * x - 1);
}

// Gauss–Legendre nodes and weights on [−1, 1]: Newton's method on P_n from the three-term
// recurrence, started from Tricomi's guess cos(π(i + 3/4)/(n + 1/2)), until a step is
// below 1e-16; each weight from the slope at the converged node. The full model's grids.
inline void gauss_legendre(int n, std::vector<double>& nodes, std::vector<double>& weights) {
    nodes.assign(n, 0);
    weights.assign(n, 0);
    for (int i = 0; i < (n + 1) / 2; ++i) {
        double x = std::cos(constants::pi * (i + 0.75) / (n + 0.5));
        for (int iter = 0; iter < 100; ++iter) {
            double p = 0;
            const double dp = legendre_slope(n, x, p);
            const double dx = p / dp;
            x -= dx;
            if (std::fabs(dx) < 1e-16) break;
        }
        double p = 0;
        const double dp = legendre_slope(n, x, p); // at the converged node
        nodes[i] = -x;
        nodes[n - 1 - i] = x;
        weights[i] = weights[n - 1 - i] = 2 / ((1 - x * x) * dp * dp);
    }
}

// The same rule as the efficiency budget computes it: Newton steps until one is below
// 1e-15, each weight from the slope of the last step (taken before that step moved the
// node). Kept apart from gauss_legendre so that the budget's printed figures stay as they
// are: the two can differ in the last bits of a weight.
inline void gauss_legendre_last_step_slope(int n, std::vector<double>& nodes,
                                           std::vector<double>& weights) {
    nodes.assign(n, 0);
    weights.assign(n, 0);
    for (int i = 0; i < (n + 1) / 2; ++i) {
        double x = std::cos(constants::pi * (i + 0.75) / (n + 0.5));
        double dp = 1;
        for (int iter = 0; iter < 100; ++iter) {
            double p = 0;
            dp = legendre_slope(n, x, p);
            const double dx = p / dp;
            x -= dx;
            if (std::fabs(dx) < 1e-15) break;
        }
        const double w = 2 / ((1 - x * x) * dp * dp);
        nodes[i] = -x;
        nodes[n - 1 - i] = x;
        weights[i] = weights[n - 1 - i] = w;
    }
}

} // namespace quadrature
