#include "pattern/integration.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/constants.h"
#include "pattern/kernel.h"

namespace pattern {

namespace {

constexpr float TWOPI = constants::two_pi_f;

struct Grid {
    int NR = 0;     // radial intervals
    int NPOINT = 0; // radii
    int NMCIRC = 0; // angular intervals on the outer rim
    float HR = 0;   // radial step
    float HRO3 = 0;
    float VNMCRC = 0;
};

Grid make_grid(float RMIN, float RMAX, int NRADAL) {
    Grid g;
    g.NMCIRC = round_up_to_even(static_cast<int>(4.0 * NRADAL + 0.5));
    g.NR = round_up_to_even(NRADAL);
    g.HR = static_cast<float>((double(RMAX) - RMIN) / g.NR);
    g.HRO3 = static_cast<float>(double(g.HR) / 3);
    g.NPOINT = g.NR + 1;
    g.VNMCRC = static_cast<float>(g.NMCIRC);
    return g;
}

float radius(const Grid& g, int I, float RMIN) {
    return static_cast<float>(double(I - 1) * g.HR + RMIN);
}

// Angular points on the circle of radius RI. RMAX = 0 leaves only the centre.
int circle_points(const Grid& g, float RI, float RMAX) {
    const double ratio = RMAX > 0 ? double(g.VNMCRC) * RI / RMAX : 0.0;
    return round_up_to_even(static_cast<int>(ratio));
}

} // namespace

int smpson_point_count(float RMIN, float RMAX, int NRADAL) {
    const Grid g = make_grid(RMIN, RMAX, NRADAL);
    int count = 0;
    for (int I = 1; I <= g.NPOINT; ++I)
        count += circle_points(g, radius(g, I, RMIN), RMAX);
    return count;
}

double widest_resolved_angle(float RMIN, float RMAX, int NRADAL) {
    const Grid g = make_grid(RMIN, RMAX, NRADAL);
    double h = g.HR;
    for (int I = 2; I <= g.NPOINT; ++I) {
        const float RI = radius(g, I, RMIN);
        const int n = circle_points(g, RI, RMAX);
        if (n > 0) h = std::max(h, 2 * constants::pi * RI / n);
    }
    if (!(h > 0)) return constants::pi;
    return 2 * std::asin(std::fmin(1.0, 1 / (8 * h)));
}

int NRADAL_resolving(float RMIN, float RMAX, int least, double angle) {
    for (int n = round_up_to_even(least); smpson_point_count(RMIN, RMAX, n) <= IPTMAX; n += 2)
        if (widest_resolved_angle(RMIN, RMAX, n) >= angle) return n;
    return 0;
}

namespace {

// The periodic Simpson sum (weight 2 for odd J, 4 for even J) of the flux dp[0 ... n − 1],
// each step rounded to float: VINRP = float(double(VINRP) + double(DP)·w). While every
// DP·w is a finite float (w is a power of two), that is the float sum VINRP + DP·w
// itself, since a sum of two floats formed in double rounds to the float nearest the
// exact sum; the float loop's shorter chain of dependent steps runs several times faster.
float weighted_flux(const float* dp, int n) {
    constexpr float largest = 8.5e37f; // below FLT_MAX / 4
    bool small = true;
    for (int k = 0; k < n; ++k)
        small = small && std::islessequal(std::fabs(dp[k]), largest); // quiet for NaN
    float VINRP = 0;
    if (small) {
        for (int J = 1; J <= n; ++J)
            VINRP += dp[J - 1] * ((J % 2 == 0) ? 4.0f : 2.0f);
    } else {
        for (int J = 1; J <= n; ++J) {
            const double w = (J % 2 == 0) ? 4.0 : 2.0;
            VINRP = static_cast<float>(double(VINRP) + double(dp[J - 1]) * w);
        }
    }
    return VINRP;
}

// The bookkeeping of one batch of circles after the kernel's sums: the angular and
// radial Simpson weights, added into ETOT and PWRR in circle order.
void add_circles(EngineState& s, const Grid& g, bool init, int I0, const Circle* circles, int n,
                 const complex* sums1, const complex* sums2, complex* ETOT, float& PWRR) {
    for (int k = 0; k < n; ++k) {
        const int I = I0 + k;
        const Circle& c = circles[k];
        complex VINRE1 = sums1[k], VINRE2 = sums2[k];
        float VINRP = 0;
        if (init) VINRP = weighted_flux(s.DP + c.first, c.count);
        const double rho = double(c.HPHIO3) * c.RI;
        VINRE1 = VINRE1 * rho;
        VINRE2 = VINRE2 * rho;
        if (init) VINRP = static_cast<float>(double(VINRP) * rho);
        // Radial Simpson weights 1, 4, 2, 4, ..., 2, 4, 1.
        if (I != 1 && I != g.NPOINT) {
            const double w = (I % 2 == 0) ? 4.0 : 2.0;
            VINRE1 = VINRE1 * w;
            VINRE2 = VINRE2 * w;
            if (init) VINRP = static_cast<float>(double(VINRP) * w);
        }
        ETOT[1] += VINRE1;
        ETOT[2] += VINRE2;
        if (init) PWRR = static_cast<float>(double(PWRR) + VINRP);
    }
}

bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

EngineStatus SMPSON(EngineState& s, int IINIT, float RMIN, float RMAX, int NRADAL, complex* ETOT,
                    float& PWRR, float THETA, float PHI) {
    const bool init = IINIT == 1;
    const Grid g = make_grid(RMIN, RMAX, NRADAL);
    // A further pass over the grid of the circles kept needs neither the capacity check
    // (that grid passed it) nor the circles again.
    const bool known = s.grid_known && same_bits(RMIN, s.grid_RMIN) &&
                       same_bits(RMAX, s.grid_RMAX) && NRADAL == s.grid_NRADAL;
    // A grid past the caches' capacity, or a later pass on a larger grid than the
    // initialising one, which would read past the caches.
    if (!known && smpson_point_count(RMIN, RMAX, NRADAL) > IPTMAX) {
        if (s.capacity_stop == CapacityStop::exit_program) vintgd_dimensions_exceeded();
        return EngineStatus::capacity_exceeded;
    }
    ETOT[1] = complex(0, 0);
    ETOT[2] = complex(0, 0);
    if (init) PWRR = 0;
    vintgd_refresh_direction(s, THETA, PHI);
    const WeightOrder order = init ? WeightOrder::weight_after : WeightOrder::folded;
    constexpr int batch = EngineState::grid_circles_max;
    complex sums1[batch], sums2[batch];

    if (known) {
        if (init) initialise_circles(s, s.grid, s.grid_n);
        circle_sums(s, s.grid, s.grid_n, order, sums1, sums2);
        add_circles(s, g, init, 1, s.grid, s.grid_n, sums1, sums2, ETOT, PWRR);
    } else {
        // The circles go to the kernel in batches, so that the vector path sets up its
        // environment once for many circles; a batch ends after a circle of no points
        // whose count is negative, since the numbering then turns back on itself.
        s.grid_known = false;
        Circle circles[batch];
        int IPT = 0;
        for (int I0 = 1; I0 <= g.NPOINT;) {
            int n = 0;
            bool turned = false;
            while (n < batch && I0 + n <= g.NPOINT) {
                const float RI = radius(g, I0 + n, RMIN);
                const int NPHI = circle_points(g, RI, RMAX);
                const float HPHI = static_cast<float>(double(TWOPI) / NPHI);
                const float HPHIO3 = static_cast<float>(double(HPHI) / 3);
                circles[n++] = Circle{IPT + 1, NPHI, RI, HPHI, HPHIO3};
                IPT += NPHI;
                if ((turned = NPHI < 0)) break;
            }
            if (init) initialise_circles(s, circles, n);
            circle_sums(s, circles, n, order, sums1, sums2);
            add_circles(s, g, init, I0, circles, n, sums1, sums2, ETOT, PWRR);
            if (I0 == 1 && n == g.NPOINT && !turned) {
                std::copy(circles, circles + n, s.grid);
                s.grid_n = n;
                s.grid_RMIN = RMIN, s.grid_RMAX = RMAX, s.grid_NRADAL = NRADAL;
                s.grid_known = true;
            }
            I0 += n;
        }
    }
    ETOT[1] = ETOT[1] * double(g.HRO3);
    ETOT[2] = ETOT[2] * double(g.HRO3);
    if (init) PWRR = static_cast<float>(double(PWRR) * g.HRO3);
    return EngineStatus::ok;
}

} // namespace pattern
