// A corrugated conical horn as the Gaussian beam it radiates (Goldsmith, Quasioptical
// Systems, ch. 7): its fundamental mode fills the aperture of radius a with a beam of radius
// w = 0.6435·a and a phase front of radius R (the slant length), which a Gaussian beam of
// waist w0 = w/√(1 + (π·w²/(λ·R))²) has at z = R/(1 + (λ·R/(π·w²))²) beyond its waist. The
// horn is a fixed object: placed so that its waist lies at F2 at a reference frequency, its
// waist moves along the feed axis at another frequency.
#pragma once

namespace feeds {

// The aperture's beam radius over the aperture radius for the HE11 mode.
constexpr double horn_beam_ratio = 0.6435;

// The beam of a horn at one wavelength: all lengths in metres.
struct HornBeam {
    double w = 0;            // the beam radius at the aperture
    double w0 = 0;           // the waist radius
    double waist_behind = 0; // the waist's distance behind the aperture
};

// The beam of a horn of aperture radius a and slant length slant at the wavelength.
HornBeam horn_beam(double a, double slant, double wavelength);

// The waist's place along the feed axis relative to F2 (m; toward the boresight for > 0)
// at frequency hz for the horn whose waist lies at F2 at reference_hz.
double horn_waist_shift(double a, double slant, double hz, double reference_hz);

} // namespace feeds
