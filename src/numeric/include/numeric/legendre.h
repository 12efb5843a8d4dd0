// The Legendre polynomial P_n and its slope, for the Gauss–Legendre rules' Newton steps.
#pragma once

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

} // namespace quadrature
