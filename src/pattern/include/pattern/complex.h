// The engine's complex number and its small vector helpers.
//
// Vectors are never packed into a structure: they travel as three components.
// Single-precision values are widened to double before any arithmetic, and a result
// is rounded to float only where it is stored in a float.
#pragma once

#include <cmath>

namespace pattern {

// A double-precision complex number. Written out by hand rather than taken from
// std::complex, whose product carries the NaN-recovery path of C99 Annex G into the
// engine's inner loop.
struct complex {
    double re = 0.0;
    double im = 0.0;

    constexpr complex() = default;
    constexpr complex(double r, double i) : re(r), im(i) {}

    complex& operator+=(complex b) {
        re += b.re;
        im += b.im;
        return *this;
    }
    complex& operator-=(complex b) {
        re -= b.re;
        im -= b.im;
        return *this;
    }
};

inline double real(complex z) {
    return z.re;
}
inline double imag(complex z) {
    return z.im;
}
inline complex conj(complex z) {
    return {z.re, -z.im};
}

inline complex operator-(complex z) {
    return {-z.re, -z.im};
}
inline complex operator+(complex a, complex b) {
    return {a.re + b.re, a.im + b.im};
}
inline complex operator-(complex a, complex b) {
    return {a.re - b.re, a.im - b.im};
}
inline complex operator*(complex a, complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline complex operator*(complex z, double r) {
    return {z.re * r, z.im * r};
}
inline complex operator*(double r, complex z) {
    return {z.re * r, z.im * r};
}
inline complex operator/(complex z, double r) {
    return {z.re / r, z.im / r};
}

// e^re (cos im + j sin im).
inline complex exp(complex z) {
    double s = 0.0;
    double c = 0.0;
    ::sincos(z.im, &s, &c);
    if (z.re == 0.0) return {c, s};
    const double m = std::exp(z.re);
    return {m * c, m * s};
}

// Magnitude of a float; named in this namespace so that it does not hide std::fabs.
inline float fabs(float X) {
    return X > 0 ? X : -X;
}

// Magnitude of a complex value, rounded to float. A magnitude below the float range is
// returned as 0, so that no subnormal operand reaches the gain arithmetic.
inline float cabs(complex Z) {
    const double m = std::sqrt(Z.re * Z.re + Z.im * Z.im);
    return m < 1.1754943508222875e-38 ? 0.0f : static_cast<float>(m);
}

// (X, Y, Z) = A x B, with A the left factor and neither operand conjugated.
inline void CCRSPR(complex AX, complex AY, complex AZ, complex BX, complex BY, complex BZ,
                   complex& X, complex& Y, complex& Z) {
    X = AY * BZ - AZ * BY;
    Y = AZ * BX - AX * BZ;
    Z = AX * BY - AY * BX;
}

inline float DOTPRO(float AX, float AY, float AZ, float BX, float BY, float BZ) {
    return static_cast<float>(double(AX) * BX + double(AY) * BY + double(AZ) * BZ);
}

} // namespace pattern
