#include "pattern/feed.h"

#include <cmath>

#include "numeric/checked_math.h"
#include "numeric/constants.h"

namespace pattern {

void RCFEED(float RO, float THETA, float PHI, complex& ETHETA, complex& EPHI, float& E, float& H,
            float& PHIPOL) {
    constexpr double TWOPI = constants::feed_two_pi;
    constexpr double PIO2 = constants::feed_half_pi;
    const complex EXP = exp(complex(0, -TWOPI * RO)) / double(RO);
    ETHETA = complex(0, 0);
    EPHI = complex(0, 0);
    if (THETA < -PIO2 || THETA > PIO2) return;
    // cos(THETA) is positive here; a power that underflows comes back as 0.
    const double c = std::cos(double(THETA));
    const double dphi = double(PHI) - PHIPOL;
    ETHETA = (EXP * checked::pow(c, E)) * std::cos(dphi);
    EPHI = ((-EXP) * checked::pow(c, H)) * std::sin(dphi);
}

void FEED(float X, float Y, float Z, complex& EX, complex& EY, complex& EZ, complex& HX,
          complex& HY, complex& HZ, float& XELEM, float& YELEM, float& ZELEM, float& AZIMUT,
          float& ELEVAT, float& E, float& H, float& PHIPOL) {
    constexpr float ETA = 376.73032f;
    const float SINAZI = static_cast<float>(std::sin(-double(AZIMUT)));
    const float COSAZI = static_cast<float>(std::cos(-double(AZIMUT)));
    const float SINELE = static_cast<float>(std::sin(double(ELEVAT)));
    const float COSELE = static_cast<float>(std::cos(double(ELEVAT)));

    const float XP = static_cast<float>(double(X) - XELEM);
    const float YP = static_cast<float>(double(Y) - YELEM);
    const float ZP = static_cast<float>(double(Z) - ZELEM);

    const float XPP = XP;
    const float YPP = static_cast<float>(double(YP) * COSAZI - double(ZP) * SINAZI);
    const float ZPP = static_cast<float>(double(YP) * SINAZI + double(ZP) * COSAZI);

    const float XFTIL = static_cast<float>(double(XPP) * COSELE - double(ZPP) * SINELE);
    const float YFTIL = YPP;
    const float ZFTIL = static_cast<float>(double(XPP) * SINELE + double(ZPP) * COSELE);

    const double xx = double(XFTIL) * XFTIL;
    const double yy = double(YFTIL) * YFTIL;
    const float RF = static_cast<float>(checked::sqrt(xx + yy + double(ZFTIL) * ZFTIL));
    const float COSTF = static_cast<float>(double(ZFTIL) / RF);
    const float THETAF = static_cast<float>(checked::acos(COSTF));
    const float ROF = static_cast<float>(checked::sqrt(xx + yy));
    const float SINTF = static_cast<float>(double(ROF) / RF);
    float SINPF = 0;
    float COSPF = 1;
    if (!(double(ROF) < 0.0001)) {
        SINPF = static_cast<float>(double(YFTIL) / ROF);
        COSPF = static_cast<float>(double(XFTIL) / ROF);
    }
    const float PHIF = static_cast<float>(std::atan2(double(SINPF), double(COSPF)));

    complex ETHETF;
    complex EPHIF;
    RCFEED(RF, THETAF, PHIF, ETHETF, EPHIF, E, H, PHIPOL);

    const complex HTHETF = (-EPHIF) / double(ETA);
    const complex HPHIF = ETHETF / double(ETA);

    const float COTSIP = static_cast<float>(double(COSTF) * SINPF);
    const float COTCOP = static_cast<float>(double(COSTF) * COSPF);
    const float SIPSEL = static_cast<float>(double(SINPF) * SINELE);
    const float CCSSC = static_cast<float>(double(COTCOP) * SINELE + double(SINTF) * COSELE);

    const float TFXH = static_cast<float>(double(COTCOP) * COSELE - double(SINTF) * SINELE);
    const float TFYH = static_cast<float>(-double(CCSSC) * SINAZI + double(COTSIP) * COSAZI);
    const float TFZH = static_cast<float>(-double(CCSSC) * COSAZI - double(COTSIP) * SINAZI);
    const float PFXH = static_cast<float>(-double(SINPF) * COSELE);
    const float PFYH = static_cast<float>(double(COSPF) * COSAZI + double(SIPSEL) * SINAZI);
    const float PFZH = static_cast<float>(-double(COSPF) * SINAZI + double(SIPSEL) * COSAZI);

    EX = ETHETF * double(TFXH) + EPHIF * double(PFXH);
    EY = ETHETF * double(TFYH) + EPHIF * double(PFYH);
    EZ = ETHETF * double(TFZH) + EPHIF * double(PFZH);
    HX = HTHETF * double(TFXH) + HPHIF * double(PFXH);
    HY = HTHETF * double(TFYH) + HPHIF * double(PFYH);
    HZ = HTHETF * double(TFZH) + HPHIF * double(PFZH);
}

} // namespace pattern
