#include "pattern/integration.h"

#include "pattern/kernel.h"

namespace pattern {

namespace {

constexpr float TWOPI = 6.2831855f;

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

EngineStatus SMPSON(EngineState& s, int IINIT, float RMIN, float RMAX, int NRADAL, complex* ETOT,
                    float& PWRR, float THETA, float PHI) {
    const bool init = IINIT == 1;
    const Grid g = make_grid(RMIN, RMAX, NRADAL);
    // A grid past the caches' capacity, or a later pass on a larger grid than the
    // initialising one, which would read past the caches.
    if (smpson_point_count(RMIN, RMAX, NRADAL) > IPTMAX) {
        if (s.capacity_stop == CapacityStop::exit_program) vintgd_dimensions_exceeded();
        return EngineStatus::capacity_exceeded;
    }
    ETOT[1] = complex(0, 0);
    ETOT[2] = complex(0, 0);
    if (init) PWRR = 0;
    vintgd_refresh_direction(s, THETA, PHI);

    // The circles go to the kernel in batches, so that the vector path sets up its
    // environment once for many circles; a batch ends after a circle of no points
    // whose count is negative, since the numbering then turns back on itself.
    constexpr int batch = 64;
    Circle circles[batch];
    complex sums1[batch], sums2[batch];
    const WeightOrder order = init ? WeightOrder::weight_after : WeightOrder::folded;
    int IPT = 0;
    for (int I0 = 1; I0 <= g.NPOINT;) {
        int n = 0;
        while (n < batch && I0 + n <= g.NPOINT) {
            const float RI = radius(g, I0 + n, RMIN);
            const int NPHI = circle_points(g, RI, RMAX);
            circles[n++] = Circle{IPT + 1, NPHI, RI, static_cast<float>(double(TWOPI) / NPHI)};
            IPT += NPHI;
            if (NPHI < 0) break;
        }
        if (init) initialise_circles(s, circles, n);
        circle_sums(s, circles, n, order, sums1, sums2);
        for (int k = 0; k < n; ++k) {
            const int I = I0 + k;
            const Circle& c = circles[k];
            const float HPHIO3 = static_cast<float>(double(c.HPHI) / 3);
            complex VINRE1 = sums1[k], VINRE2 = sums2[k];
            float VINRP = 0;
            if (init) {
                // Periodic Simpson: weight 2 for odd J, 4 for even J.
                for (int J = 1; J <= c.count; ++J) {
                    const double w = (J % 2 == 0) ? 4.0 : 2.0;
                    VINRP = static_cast<float>(double(VINRP) + double(s.DP[c.first + J - 1]) * w);
                }
            }
            const double rho = double(HPHIO3) * c.RI;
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
        I0 += n;
    }
    ETOT[1] = ETOT[1] * double(g.HRO3);
    ETOT[2] = ETOT[2] * double(g.HRO3);
    if (init) PWRR = static_cast<float>(double(PWRR) * g.HRO3);
    return EngineStatus::ok;
}

} // namespace pattern
