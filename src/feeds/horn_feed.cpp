#include "feeds/horn_feed.h"

#include <cmath>

#include "numeric/constants.h"
#include "numeric/units.h"

namespace feeds {

HornBeam horn_beam(double a, double slant, double wavelength) {
    HornBeam h;
    h.w = horn_beam_ratio * a;
    // u = π·w²/(λ·R): the aperture's Rayleigh range over the slant length.
    const double u = constants::pi * h.w * h.w / (wavelength * slant);
    h.w0 = h.w / std::sqrt(1 + u * u);
    h.waist_behind = slant / (1 + 1 / (u * u));
    return h;
}

double horn_waist_shift(double a, double slant, double hz, double reference_hz) {
    // The aperture lies waist_behind(reference) in front of F2; the waist lies its own
    // waist_behind behind the aperture.
    const double aperture = horn_beam(a, slant, units::wavelength_m(reference_hz)).waist_behind;
    return aperture - horn_beam(a, slant, units::wavelength_m(hz)).waist_behind;
}

} // namespace feeds
