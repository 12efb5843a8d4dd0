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

void SMPSON(int IINIT, float RMIN, float RMAX, int NRADAL, complex* ETOT, float& PWRR, float& THETA,
            float& PHI, float& D0, float& F, float& XELEM, float& YELEM, float& ZELEM,
            float& AZIMUT, float& ELEVAT, float& E, float& H, float& PHIPOL) {
    const bool init = IINIT == 1;
    int IPT = 0;
    const Grid g = make_grid(RMIN, RMAX, NRADAL);
    ETOT[1] = complex(0, 0);
    ETOT[2] = complex(0, 0);
    if (init) PWRR = 0;

    complex DE[3];
    float DP = 0;
    for (int I = 1; I <= g.NPOINT; ++I) {
        const float RI = radius(g, I, RMIN);
        const int NPHI = circle_points(g, RI, RMAX);
        const float HPHI = static_cast<float>(double(TWOPI) / NPHI);
        const float HPHIO3 = static_cast<float>(double(HPHI) / 3);
        complex VINRE1(0, 0), VINRE2(0, 0);
        float VINRP = 0;
        // Periodic Simpson: weight 2 for odd J, 4 for even J.
        auto weight = [](int J) { return (J % 2 == 0) ? 4.0 : 2.0; };
        if (init) {
            for (int J = 1; J <= NPHI; ++J) {
                const float PHII = static_cast<float>(double(J - 1) * HPHI);
                ++IPT;
                VINTGD(IPT, RI, PHII, IINIT, DE, DP, THETA, PHI, D0, F, XELEM, YELEM, ZELEM, AZIMUT,
                       ELEVAT, E, H, PHIPOL);
                VINRE1 += DE[1] * weight(J);
                VINRE2 += DE[2] * weight(J);
                VINRP = static_cast<float>(double(VINRP) + double(DP) * weight(J));
            }
        } else {
            // A further direction: the kernel's steps circle by circle, the phase factors of
            // the whole circle first, so that neither loop carries the other's work.
            if (IPT + NPHI > IPTMAX) vintgd_dimensions_exceeded();
            if (IPT == 0) vintgd_refresh_direction(THETA, PHI);
            vintgd_phase_factors(IPT + 1, NPHI);
            const Direction dir = direction_values();
            for (int J = 1; J <= NPHI; ++J) {
                ++IPT;
                vintgd_project(dir, IPT, DE, weight(J));
                VINRE1 += DE[1];
                VINRE2 += DE[2];
            }
        }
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
}

} // namespace pattern
