// The kernel at one point: the cached surface point, area factor and current, the power
// flux of an initialising pass, and the projections of a further direction.
#include <gtest/gtest.h>

#include <cmath>

#include "pattern/engine_state.h"
#include "pattern/kernel.h"

namespace {

using pattern::complex;
// The tests' engine object.
pattern::EngineState engine;

// The driver's feed at the focus of a paraboloid with F = 10, looking at the vertex.
struct VertexPoint : ::testing::Test {
    float D0 = 0, F = 10, XELEM = 0, YELEM = 0, ZELEM = 0, AZIMUT = 3.1415927f, ELEVAT = 0;
    float E = 2, H = 2, PHIPOL = 0;
    complex DE[3];
    float DP = 0;

    void SetUp() override {
        engine = pattern::EngineState{};
        engine.D0 = D0, engine.F = F, engine.XELEM = XELEM, engine.YELEM = YELEM;
        engine.ZELEM = ZELEM, engine.AZIMUT = AZIMUT, engine.ELEVAT = ELEVAT;
        engine.E = E, engine.H = H, engine.PHIPOL = PHIPOL;
    }
    void call(int IINIT, float PHII, float THETA, float PHI) {
        pattern::VINTGD(engine, 1, 0, PHII, IINIT, DE, DP, THETA, PHI);
    }
};

TEST_F(VertexPoint, CacheFluxAndBoresightProjections) {
    const complex untouched(123, -456);
    DE[0] = untouched;
    call(1, 1.3f, 0, 0); // RI = 0: the angle of the point does not matter
    EXPECT_EQ(engine.X[1], 0.0f);
    EXPECT_EQ(engine.Y[1], 0.0f);
    EXPECT_EQ(engine.Z[1], -10.0f);
    EXPECT_EQ(engine.PROFAC[1], 1.0f);

    // On the feed axis H = (0, -EX/eta, 0) with EX = exp(-j*2*pi*10)/10 (the feed model's
    // 6.2831853), so J = 2 n x H = (2*EX/eta, 0, 0) and the flux is |EX|^2/(2*eta).
    const double eta = 376.73032f, ph = -6.2831853 * 10;
    const complex J(2 * std::cos(ph) / 10 / eta, 2 * std::sin(ph) / 10 / eta);
    const double tol = 1e-12;
    EXPECT_NEAR(engine.VJSX[1].re, J.re, tol);
    EXPECT_NEAR(engine.VJSX[1].im, J.im, tol);
    EXPECT_NEAR(std::hypot(engine.VJSY[1].re, engine.VJSY[1].im), 0, tol);
    EXPECT_EQ(engine.VJSZ[1].re, 0.0);
    EXPECT_EQ(engine.VJSZ[1].im, 0.0);
    EXPECT_NEAR(DP, 0.01 / (2 * eta), 1e-10);

    // A further pass at THETA = 0: the current turned by PHI, the phase e^(j*2*pi*Z) with
    // the kernel's 6.2831855. DP and DE[0] are left alone.
    const float kept_DP = DP;
    const float PHI = 0.7f;
    call(0, 0, 0, PHI);
    // The direction values are kept as floats.
    const double c = float(std::cos(double(PHI))), s = float(std::sin(double(PHI)));
    const double phase = double(6.2831855f) * -10;
    const complex turn(std::cos(phase), std::sin(phase));
    const complex theta_part = (engine.VJSX[1] * c + engine.VJSY[1] * s) * turn;
    const complex phi_part = (engine.VJSX[1] * -s + engine.VJSY[1] * c) * turn;
    EXPECT_NEAR(DE[1].re, theta_part.re, tol);
    EXPECT_NEAR(DE[1].im, theta_part.im, tol);
    EXPECT_NEAR(DE[2].re, phi_part.re, tol);
    EXPECT_NEAR(DE[2].im, phi_part.im, tol);
    EXPECT_EQ(DP, kept_DP);
    EXPECT_EQ(DE[0].re, untouched.re);
    EXPECT_EQ(DE[0].im, untouched.im);
}

} // namespace
