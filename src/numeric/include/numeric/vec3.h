// Real and complex 3-vectors for field computations (lengths in wavelengths), and the
// co- and cross-polar components of a far field after Ludwig's third definition.
#pragma once

#include <complex>

namespace numeric {

using cplx = std::complex<double>;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct CVec3 {
    cplx x{}, y{}, z{};
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(double s, Vec3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline CVec3 operator+(const CVec3& a, const CVec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline CVec3 operator-(const CVec3& a, const CVec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline CVec3 operator*(cplx s, const CVec3& a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline CVec3 to_complex(Vec3 a) {
    return {a.x, a.y, a.z};
}
// Bilinear products: neither factor is conjugated.
inline cplx dot(const CVec3& a, const CVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline CVec3 cross(const CVec3& a, const CVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline CVec3 conj(const CVec3& a) {
    return {std::conj(a.x), std::conj(a.y), std::conj(a.z)};
}

// The co- and cross-polar components after Ludwig's third definition (reference x) of the
// field (e_theta, e_phi) in the plane φ, given cos φ and sin φ (A. C. Ludwig, "The
// definition of cross polarization", IEEE Trans. AP-21, 1973).
struct CoCross {
    cplx co, cx;
};
inline CoCross ludwig3(cplx e_theta, cplx e_phi, double cos_phi, double sin_phi) {
    return {e_theta * cos_phi - e_phi * sin_phi, e_theta * sin_phi + e_phi * cos_phi};
}

// Time-averaged Poynting vector ½·Re(E × H*).
inline Vec3 poynting(const CVec3& e, const CVec3& h) {
    const CVec3 s = cross(e, conj(h));
    return {0.5 * s.x.real(), 0.5 * s.y.real(), 0.5 * s.z.real()};
}

} // namespace numeric
