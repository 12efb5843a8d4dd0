#include "pattern/patter.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/constants.h"
#include "pattern/complex.h"
#include "pattern/engine_state.h"
#include "pattern/general_feed.h"
#include "pattern/integration.h"

namespace pattern {

namespace {

constexpr float PI = constants::pi_f;
constexpr float ETA0 = 376.73032f;
constexpr complex VJ(0, 1);

// Gain PIOET0·2·|e|²/PFEED, floored at the float nearest 1e-20, in dB. The floor is
// tested on the double value first so that no subnormal float is ever stored.
float gain_db(complex e, const EngineState& s) {
    const float TEMP = cabs(e);
    const double g = double(s.PIOET0) * 2 * TEMP * TEMP / s.PFEED;
    float G = g < 1e-20 ? 1e-20f : static_cast<float>(g);
    if (G < 1e-20) G = 1e-20f;
    return static_cast<float>(10 * std::log10(double(G)));
}

bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

EngineStatus PATTER(EngineState& s, float DPAR, float rmin, float FPAR, float D0PAR, float EEXPF,
                    float HEXPF, float ELEVAF, float THETAP, float PHIP, int NRADAL, float& ECOGDB,
                    float& ECXGDB, float& SUBSPL, int IINIT) {
    if (IINIT == 1) {
        s.PIOET0 = static_cast<float>(double(PI) / ETA0);
        s.VJET02 = ((-VJ) * double(ETA0)) / 2.0;
        s.D = DPAR;
        s.F = FPAR;
        s.D0 = D0PAR;
        s.RMIN = rmin;
        s.RMAX = static_cast<float>(double(s.D) / 2);
        s.E = EEXPF;
        s.H = HEXPF;
        s.XELEM = s.YELEM = s.ZELEM = 0;
        s.AZIMUT = PI;
        s.ELEVAT = ELEVAF;
        s.PHIPOL = 0;
        s.PFEED = s.general_feed
                      ? general_feed_power()
                      : static_cast<float>((1 / (1 + double(s.E) * 2) + 1 / (1 + double(s.H) * 2)) *
                                           s.PIOET0 / 2);
    }
    s.THETA = THETAP;
    s.PHI = PHIP;

    complex ETOT[3];
    const EngineStatus status =
        SMPSON(s, IINIT, s.RMIN, s.RMAX, NRADAL, ETOT, s.PWRR, s.THETA, s.PHI);
    if (status != EngineStatus::ok) return status;
    ETOT[1] = ETOT[1] * s.VJET02;
    ETOT[2] = ETOT[2] * s.VJET02;

    // Ludwig's third definition, reference polarisation along x.
    if (!s.ludwig_known || !same_bits(s.PHI, s.ludwig_phi) ||
        !same_bits(s.PHIPOL, s.ludwig_phipol)) {
        s.ludwig_sin = static_cast<float>(std::sin(double(s.PHI) - s.PHIPOL));
        s.ludwig_cos = static_cast<float>(std::cos(double(s.PHI) - s.PHIPOL));
        s.ludwig_phi = s.PHI, s.ludwig_phipol = s.PHIPOL;
        s.ludwig_known = true;
    }
    const float SINP = s.ludwig_sin;
    const float COSP = s.ludwig_cos;
    const complex ECO = ETOT[1] * double(COSP) - ETOT[2] * double(SINP);
    const complex ECX = ETOT[1] * double(SINP) + ETOT[2] * double(COSP);
    s.ECO = ECO;
    s.ECX = ECX;
    ECOGDB = gain_db(ECO, s);
    ECXGDB = gain_db(ECX, s);

    // The intercepted power changes only with an initialising pass.
    if (!s.spill_known || !same_bits(s.PWRR, s.spill_pwrr) || !same_bits(s.PFEED, s.spill_pfeed)) {
        const double fraction = double(s.PWRR) / s.PFEED;
        s.spill = fraction > 1e-20 ? static_cast<float>(std::log10(fraction) * (-10)) : 200.0f;
        s.spill_pwrr = s.PWRR, s.spill_pfeed = s.PFEED;
        s.spill_known = true;
    }
    SUBSPL = s.spill;
    return EngineStatus::ok;
}

} // namespace pattern
