// PROVISIONAL: only the point-source field of the feed interface, so that the tabulated
// feed links on this branch. The feed models' own implementation of this file replaces
// it; nothing here defines the raised-cosine or Gaussian feeds.
#include "feeds/feed.h"

#include <cmath>

namespace feeds {

NearField point_source_field(const Feed& feed, Vec3 p) {
    const double r = std::sqrt(dot(p, p));
    if (!(r > 0)) return {};
    const double cos_theta = std::fmax(-1.0, std::fmin(1.0, p.z / r));
    const double theta = std::acos(cos_theta);
    const double phi = std::atan2(p.y, p.x);
    const FarField ff = feed.far_field(theta, phi);
    const double st = std::sin(theta), cp = std::cos(phi), sp = std::sin(phi);
    const Vec3 theta_hat{cos_theta * cp, cos_theta * sp, -st};
    const Vec3 phi_hat{-sp, cp, 0};
    const Vec3 r_hat = (1 / r) * p;
    const cplx wave = std::polar(1 / r, -k0 * r);
    const CVec3 e =
        (wave * ff.e_theta) * to_complex(theta_hat) + (wave * ff.e_phi) * to_complex(phi_hat);
    const CVec3 h = cplx(1 / eta0) * cross(to_complex(r_hat), e);
    return {e, h};
}

} // namespace feeds
