// Complex and vector helpers, the paraboloid and the raised-cosine feed.
#include <gtest/gtest.h>

#include <cmath>

#include "pattern/complex.h"
#include "pattern/feed.h"
#include "pattern/surface.h"

namespace {

using pattern::complex;

void expect_complex(complex z, double re, double im, double tol = 1e-15) {
    EXPECT_NEAR(z.re, re, tol);
    EXPECT_NEAR(z.im, im, tol);
}

TEST(ComplexHelpers, CrossProductIsAntiCommutativeAndVanishesOnItself) {
    const complex a[3] = {{1, 2}, {-3, 0.5}, {0.25, -4}};
    const complex b[3] = {{0, 1}, {2, -1}, {-1.5, 3}};
    complex x, y, z, u, v, w;
    pattern::CCRSPR(a[0], a[1], a[2], b[0], b[1], b[2], x, y, z);
    pattern::CCRSPR(b[0], b[1], b[2], a[0], a[1], a[2], u, v, w);
    expect_complex(x + u, 0, 0);
    expect_complex(y + v, 0, 0);
    expect_complex(z + w, 0, 0);
    // No operand is conjugated: A x A is exactly zero for complex A as well.
    pattern::CCRSPR(a[0], a[1], a[2], a[0], a[1], a[2], u, v, w);
    expect_complex(u, 0, 0, 0);
    expect_complex(v, 0, 0, 0);
    expect_complex(w, 0, 0, 0);
}

TEST(ComplexHelpers, CrossProductKeepsTheImaginaryUnit) {
    complex x, y, z;
    pattern::CCRSPR({1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 0}, x, y, z);
    expect_complex(x, 0, 0, 0);
    expect_complex(y, 0, 0, 0);
    expect_complex(z, 0, 1, 0);
}

TEST(ComplexHelpers, MagnitudesAndDotProduct) {
    EXPECT_EQ(pattern::cabs({3, 4}), 5.0f);
    EXPECT_EQ(pattern::cabs({0, 0}), 0.0f);
    // A magnitude below the float range comes back as 0, never as a subnormal float.
    EXPECT_EQ(pattern::cabs({1e-40, 0}), 0.0f);
    EXPECT_EQ(pattern::fabs(-2.5f), 2.5f);
    EXPECT_EQ(pattern::fabs(2.5f), 2.5f);
    EXPECT_EQ(pattern::DOTPRO(0, 0, 1, 7, -3, 0.625f), 0.625f);
    const complex e = pattern::exp(complex(0, M_PI / 2));
    expect_complex(e, std::cos(M_PI / 2), 1);
}

TEST(Surface, VertexAndFocalPlanePoints) {
    float F = 10, Z = 0, nx = 0, ny = 0, nz = 0;
    pattern::SURFCE(0, 0, Z, nx, ny, nz, F);
    EXPECT_EQ(Z, -10.0f);
    EXPECT_EQ(nx, 0.0f);
    EXPECT_EQ(ny, 0.0f);
    EXPECT_EQ(nz, 1.0f);
    // Radius 2F lies in the focal plane, the normal inclined 45 degrees to the axis.
    const float x = 12, y = 16; // radius 20
    pattern::SURFCE(x, y, Z, nx, ny, nz, F);
    EXPECT_NEAR(Z, 0, 1e-6);
    const double s = 1 / (2 * 10 * std::sqrt(2.0));
    EXPECT_NEAR(nx, -x * s, 1e-6);
    EXPECT_NEAR(ny, -y * s, 1e-6);
    EXPECT_NEAR(nz, 20 * s, 1e-6);
}

// The driver's orientation: feed at the focus looking down −z (AZIMUT = π).
struct FeedAtFocus {
    float XELEM = 0, YELEM = 0, ZELEM = 0, AZIMUT = 3.1415927f, ELEVAT = 0;
    float E = 2, H = 2, PHIPOL = 0;
    complex EX, EY, EZ, HX, HY, HZ;
    void at(float x, float y, float z) {
        pattern::FEED(x, y, z, EX, EY, EZ, HX, HY, HZ, XELEM, YELEM, ZELEM, AZIMUT, ELEVAT, E, H,
                      PHIPOL);
    }
};

TEST(Feed, BoresightFieldIsPolarisedAlongX) {
    FeedAtFocus f;
    const float R = 7.3f;
    f.at(0, 0, -R);
    // exp(−j·2π·R)/R with the feed model's double constant 6.2831853.
    const double ph = -6.2831853 * R;
    expect_complex(f.EX, std::cos(ph) / R, std::sin(ph) / R, 1e-7);
    expect_complex(f.EY, 0, 0, 1e-7);
    expect_complex(f.EZ, 0, 0, 1e-7);
    const double eta = 376.73032f;
    expect_complex(f.HX, 0, 0, 1e-9);
    expect_complex(f.HY, -f.EX.re / eta, -f.EX.im / eta, 1e-9);
    expect_complex(f.HZ, 0, 0, 1e-9);
}

TEST(Feed, PrincipalPlanesAndRearHalfSpace) {
    FeedAtFocus f;
    f.E = 3;
    f.H = 1;
    const double th = 0.6, R = 5;
    auto magnitude = [&] {
        return std::sqrt(pattern::cabs(f.EX) * double(pattern::cabs(f.EX)) +
                         pattern::cabs(f.EY) * double(pattern::cabs(f.EY)) +
                         pattern::cabs(f.EZ) * double(pattern::cabs(f.EZ)));
    };
    // E-plane is the reflector's x–z plane, H-plane the y–z plane.
    f.at(float(R * std::sin(th)), 0, float(-R * std::cos(th)));
    EXPECT_NEAR(magnitude() * R, std::pow(std::cos(th), 3), 1e-6);
    f.at(0, float(R * std::sin(th)), float(-R * std::cos(th)));
    EXPECT_NEAR(magnitude() * R, std::cos(th), 1e-6);
    // Behind the feed nothing is radiated.
    f.at(0.5f, 0.2f, 3);
    EXPECT_EQ(magnitude(), 0.0);
    EXPECT_EQ(pattern::cabs(f.HX) + pattern::cabs(f.HY) + pattern::cabs(f.HZ), 0.0f);
}

} // namespace
