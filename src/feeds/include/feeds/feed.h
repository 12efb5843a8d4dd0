// Feed models shared by the equivalent-paraboloid engine and the full dual-reflector
// model. Each feed lives in its own frame: phase centre at the origin, boresight +z,
// co-polarisation along +x (the E-plane is φ = 0, the H-plane φ = π/2). Lengths are in
// wavelengths, so the wave number is 2π; fields are phasors of e^(+jωt).
//
// Every feed is normalised to a total radiated power of 4π, the power being
// ∫ |r·E|² / (2η) dΩ over the far-field sphere. The radiation intensity |r·E|²/(2η)
// of a system fed by it is then its gain over isotropic.
#pragma once

#include <optional>
#include <string>

#include "numeric/constants.h"
#include "numeric/vec3.h"

namespace feeds {

// The field vectors and the Ludwig-3 components of numeric/vec3.h.
using numeric::CoCross;
using numeric::cplx;
using numeric::CVec3;
using numeric::ludwig3;
using numeric::Vec3;

constexpr double pi = constants::pi;
constexpr double eta0 = 376.730313668; // ohms, free-space wave impedance
constexpr double k0 = 2 * pi;          // wave number per wavelength
constexpr double radiated_power = 4 * pi;

// The far field times r·e^(jkr): θ and φ components in the feed frame.
struct FarField {
    cplx e_theta{}, e_phi{};
};

// Electric and magnetic field at a point, Cartesian components of the feed frame.
struct NearField {
    CVec3 e, h;
};

class Feed {
  public:
    virtual ~Feed() = default;
    // The far field in the direction (theta, phi) of the feed frame.
    virtual FarField far_field(double theta, double phi) const = 0;
    // The fields at point p of the feed frame (p ≠ 0).
    virtual NearField field_at(Vec3 p) const = 0;
};

// The field of a point source at the origin with the given far field: far_field ·
// e^(−jkr)/r, H = r̂ × E / η. Zero at the origin itself, which is outside the model.
NearField point_source_field(const Feed& feed, Vec3 p);

// The raised cosine of the equivalent-paraboloid engine: E_θ = cos^qe θ · cos φ,
// E_φ = −cos^qh θ · sin φ on the forward half-space, nothing behind it (θ > π/2).
class RaisedCosineFeed final : public Feed {
  public:
    // Exponents below 0 (or not finite) are refused.
    static std::optional<RaisedCosineFeed> make(double qe, double qh, std::string* why = nullptr);
    FarField far_field(double theta, double phi) const override;
    NearField field_at(Vec3 p) const override { return point_source_field(*this, p); }
    double qe() const { return qe_; }
    double qh() const { return qh_; }

  private:
    RaisedCosineFeed(double qe, double qh);
    double qe_ = 0, qh_ = 0;
    double amplitude_ = 0;
};

// Which field of the Gaussian beam a reflector sees.
enum class GaussianField {
    exact,       // the complex source point's exact field at any distance
    point_source // its far field radiated from the phase centre (for comparison only)
};

// The Gaussian beam as the field of a complex source point: a Huygens source (an
// electric dipole along x and a magnetic dipole η times it along y) placed at
// (0, 0, −j·b), b the Rayleigh distance. Its far field is
// ((1 + cos θ)/2)·exp(k·b·(cos θ − 1))·(cos φ·θ̂ − sin φ·φ̂), and b is chosen so that the
// field is taper_db down at angle.
class GaussianFeed final : public Feed {
  public:
    // The smallest taper that a beam can have at angle: that of the Huygens factor
    // alone, 20·log10(2 / (1 + cos angle)) dB (b = 0).
    static double minimum_taper_db(double angle);
    // Refused (nullopt, the reason in *why) for a taper ≤ 0 or ≤ minimum_taper_db(angle),
    // or an angle outside (0, π/2).
    static std::optional<GaussianFeed> make(double taper_db, double angle,
                                            GaussianField field = GaussianField::exact,
                                            std::string* why = nullptr);
    // The beam of waist radius w0 (λ; kb = 2π²·w0², b = π·w0² the Rayleigh distance) with
    // its source point moved dz λ along the feed axis, toward the boresight for dz > 0 (a
    // defocused feed): a phase e^(jk·dz·cos θ) in the far field, the source point at
    // (0, 0, dz − j·b) in the exact field. Refused (nullopt) for w0 or dz not finite or
    // w0 ≤ 0.
    static std::optional<GaussianFeed> from_waist(double w0, GaussianField field, double dz = 0);
    FarField far_field(double theta, double phi) const override;
    NearField field_at(Vec3 p) const override;
    double rayleigh_distance() const { return b_; }
    double source_shift() const { return dz_; }

  private:
    GaussianFeed(double kb, GaussianField field, double dz = 0);
    double kb_ = 0, b_ = 0;
    double dz_ = 0;        // λ, the source point along the feed axis
    double amplitude_ = 0; // of the far field
    GaussianField field_ = GaussianField::exact;
};

} // namespace feeds
