#include "pattern/integration.h"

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

    int IPT = 0;
    for (int I = 1; I <= g.NPOINT; ++I) {
        const float RI = radius(g, I, RMIN);
        const int NPHI = circle_points(g, RI, RMAX);
        const float HPHI = static_cast<float>(double(TWOPI) / NPHI);
        const float HPHIO3 = static_cast<float>(double(HPHI) / 3);
        complex VINRE1(0, 0), VINRE2(0, 0);
        float VINRP = 0;
        const int first = IPT + 1;
        if (init) {
            initialise_circle(s, first, NPHI, RI, HPHI);
            // Periodic Simpson: weight 2 for odd J, 4 for even J.
            for (int J = 1; J <= NPHI; ++J) {
                const double w = (J % 2 == 0) ? 4.0 : 2.0;
                VINRP = static_cast<float>(double(VINRP) + double(s.DP[first + J - 1]) * w);
            }
        }
        circle_sums(s, first, NPHI, init ? WeightOrder::weight_after : WeightOrder::folded, VINRE1,
                    VINRE2);
        IPT += NPHI;
        const double rho = double(HPHIO3) * RI;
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
    ETOT[1] = ETOT[1] * double(g.HRO3);
    ETOT[2] = ETOT[2] * double(g.HRO3);
    if (init) PWRR = static_cast<float>(double(PWRR) * g.HRO3);
    return EngineStatus::ok;
}

} // namespace pattern
