#include "pattern/general_feed.h"

#include <cmath>

#include "feeds/feed.h"
#include "numeric/checked_math.h"
#include "pattern/kernel.h"
#include "pattern/surface.h"

namespace pattern {

namespace {

complex to_engine(feeds::cplx z) {
    return complex(z.real(), z.imag());
}

// The caches of point IPT, as vintgd_initialise_point fills them, with the general feed's
// fields in place of the raised cosine's.
void initialise_point(EngineState& s, int IPT, float RI, float PHII, float& DP) {
    float VNSX = 0, VNSY = 0, VNSZ = 0;
    place_point(s, IPT, RI, PHII, VNSX, VNSY, VNSZ);

    complex EX, EY, EZ, HX, HY, HZ;
    general_feed_field(s, s.X[IPT], s.Y[IPT], s.Z[IPT], EX, EY, EZ, HX, HY, HZ);

    const complex CVNSX(VNSX, 0), CVNSY(VNSY, 0), CVNSZ(VNSZ, 0);
    CCRSPR(2.0 * CVNSX, 2.0 * CVNSY, 2.0 * CVNSZ, HX, HY, HZ, s.VJSX[IPT], s.VJSY[IPT],
           s.VJSZ[IPT]);
    // The normal's z component is positive and at most 1 (SURFCE).
    const float TEMP = fabs(DOTPRO(VNSX, VNSY, VNSZ, 0, 0, 1));
    s.PROFAC[IPT] = static_cast<float>(1.0 / TEMP);

    complex SPOYNX, SPOYNY, SPOYNZ;
    CCRSPR(EX, EY, EZ, conj(HX), conj(HY), conj(HZ), SPOYNX, SPOYNY, SPOYNZ);
    const complex CTEMP = -(SPOYNX * CVNSX + SPOYNY * CVNSY + SPOYNZ * CVNSZ) / 2.0;
    DP = static_cast<float>(real(CTEMP / double(TEMP)));
}

} // namespace

float general_feed_power() {
    return static_cast<float>(feeds::radiated_power);
}

void general_feed_field(const EngineState& s, float X, float Y, float Z, complex& EX, complex& EY,
                        complex& EZ, complex& HX, complex& HY, complex& HZ) {
    // Into the feed frame: turned by AZIMUT about x, then tilted by ELEVAT about y.
    const double sin_azi = std::sin(-double(s.AZIMUT)), cos_azi = std::cos(-double(s.AZIMUT));
    const double sin_ele = std::sin(double(s.ELEVAT)), cos_ele = std::cos(double(s.ELEVAT));
    const double xp = double(X) - s.XELEM, yp = double(Y) - s.YELEM, zp = double(Z) - s.ZELEM;
    const double ypp = yp * cos_azi - zp * sin_azi;
    const double zpp = yp * sin_azi + zp * cos_azi;
    const double xf = xp * cos_ele - zpp * sin_ele;
    const double yf = ypp;
    const double zf = xp * sin_ele + zpp * cos_ele;

    const double rho = checked::sqrt(xf * xf + yf * yf);
    const double r = checked::sqrt(rho * rho + zf * zf);
    const double theta = std::atan2(rho, zf);
    double sin_p = 0, cos_p = 1;
    if (rho > 1e-9 * r) {
        sin_p = yf / rho;
        cos_p = xf / rho;
    }
    const double phi = std::atan2(sin_p, cos_p);
    const double cos_t = zf / r, sin_t = rho / r;

    const feeds::FarField f = s.general_feed->far_field(theta, phi);
    const double kr = std::fmod(feeds::k0 * r, 2 * feeds::pi);
    const complex g = complex(std::cos(kr), -std::sin(kr)) / r;
    const complex e_theta = g * to_engine(f.e_theta);
    const complex e_phi = g * to_engine(f.e_phi);
    const complex h_theta = (-e_phi) / feeds::eta0;
    const complex h_phi = e_theta / feeds::eta0;

    // θ̂ and φ̂ of the feed frame in reflector components.
    const double ct_sp = cos_t * sin_p, ct_cp = cos_t * cos_p;
    const double sp_se = sin_p * sin_ele;
    const double cc_ss = ct_cp * sin_ele + sin_t * cos_ele;
    const double tx = ct_cp * cos_ele - sin_t * sin_ele;
    const double ty = -cc_ss * sin_azi + ct_sp * cos_azi;
    const double tz = -cc_ss * cos_azi - ct_sp * sin_azi;
    const double px = -sin_p * cos_ele;
    const double py = cos_p * cos_azi + sp_se * sin_azi;
    const double pz = -cos_p * sin_azi + sp_se * cos_azi;

    EX = e_theta * tx + e_phi * px;
    EY = e_theta * ty + e_phi * py;
    EZ = e_theta * tz + e_phi * pz;
    HX = h_theta * tx + h_phi * px;
    HY = h_theta * ty + h_phi * py;
    HZ = h_theta * tz + h_phi * pz;
}

void initialise_circle_general(EngineState& s, int first, int count, float RI, float HPHI) {
    for (int J = 1; J <= count; ++J) {
        const int IPT = first + J - 1;
        const float PHII = static_cast<float>(double(J - 1) * HPHI);
        initialise_point(s, IPT, RI, PHII, s.DP[IPT]);
    }
}

LudwigField last_far_field(const EngineState& s) {
    const double scale = std::sqrt(2 * double(s.PIOET0) / s.PFEED);
    return {s.ECO * scale, s.ECX * scale};
}

} // namespace pattern
