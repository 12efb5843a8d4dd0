// The engine's vector path with the program's traps armed: the flags SLEEF raises inside
// stay inside its region, the flags raised before it are kept, and the points and circles
// it leaves to the scalar loops (a feed power that underflows at the rim) come out with
// the scalar path's printed digits.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numeric/arithmetic_traps.h"
#include "numeric/checked_math.h"
#include "numeric/vector_path.h"
#include "pattern/engine_state.h"
#include "pattern/gain_cut.h"
#include "pattern/kernel.h"
#include "support/startup_cut_inputs.h"

namespace {

using pattern::cut_samples;

struct Cut {
    float x[cut_samples], y1[cut_samples], y2[cut_samples];
    pattern::GainCutResult r;
};

// The figure lines and the table as the program prints them.
std::string printed(const Cut& c) {
    std::string text;
    for (int k = 0; k < c.r.line_count; ++k)
        text += std::string(c.r.lines[k]) + "\n";
    char line[96];
    for (int i = 0; i < cut_samples; ++i) {
        std::snprintf(line, sizeof line, "%.4f %.3f %.3f\n", double(c.x[i]), double(c.y1[i]),
                      double(c.y2[i]));
        text += line;
    }
    return text;
}

std::unique_ptr<Cut> cut(pattern::EngineState& engine, const pattern::GainCutInputs& in) {
    auto c = std::make_unique<Cut>();
    c->r = pattern::compute_gain_cut(engine, in, pattern::CutMode::full, c->x, c->y1, c->y2);
    return c;
}

class VectorPath : public ::testing::Test {
  protected:
    void SetUp() override {
        vector_engine = std::make_unique<pattern::EngineState>();
        scalar_engine = std::make_unique<pattern::EngineState>();
        scalar_engine->path = pattern::KernelPath::scalar;
        if (!pattern::uses_vector_path(*vector_engine)) GTEST_SKIP() << "no AVX2 here";
        enable_arithmetic_traps();
    }
    void TearDown() override { mask_arithmetic_traps(); }
    std::unique_ptr<pattern::EngineState> vector_engine, scalar_engine;
};

TEST_F(VectorPath, KeepsTheTrapStateAndTheFlagsRaisedBefore) {
    // An untrapped flag raised by the program before the engine runs.
    std::feraiseexcept(FE_UNDERFLOW);
    const unsigned mxcsr_before = _mm_getcsr();
    const auto v = cut(*vector_engine, support::startup_cut_inputs());
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    EXPECT_NE(std::fetestexcept(FE_UNDERFLOW), 0);
    // The masks, flush-to-zero and rounding bits are as they were.
    EXPECT_EQ(_mm_getcsr() & ~0x3fu, mxcsr_before & ~0x3fu);
    const auto s = cut(*scalar_engine, support::startup_cut_inputs());
    EXPECT_EQ(printed(*v), printed(*s));
}

// Steep feeds whose power underflows toward the rim, where the vector path hands the
// points to the scalar loops (an exponent past its pow's range: the whole pass), and a
// tilted feed off the principal plane; each cut twice on the same engine, so that the
// kept grid, angles and spillover serve the second.
TEST_F(VectorPath, PointsLeftToTheScalarLoopsPrintTheScalarDigits) {
    struct Case {
        float d, exponent, thetae, elevat, phi;
    };
    const Case cases[] = {{400, 5000, 0.1f, 0, 1.5707963f},
                          {100, 30000, 0.04f, 0.01f, 0.3f},
                          {100, 38.18f, 0.244346f, -0.08f, 0}};
    for (const Case& k : cases) {
        pattern::GainCutInputs in = support::startup_cut_inputs();
        in.d = k.d;
        in.exponent = k.exponent;
        in.thetae = k.thetae;
        in.elevat = k.elevat;
        in.phi = k.phi;
        const auto s = cut(*scalar_engine, in);
        for (int pass = 0; pass < 2; ++pass) {
            const auto v = cut(*vector_engine, in);
            EXPECT_EQ(printed(*v), printed(*s)) << k.exponent << " pass " << pass;
            EXPECT_EQ(v->r.setup.spillover, s->r.setup.spillover) << k.exponent;
        }
    }
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

// The system's own arithmetic inside the vector region still reports its faults: a focal
// length so short that the surface overflows the float range faults on either path, in
// the initialising loops themselves; and a current too large for a finite projection
// faults in a further pass.
TEST_F(VectorPath, AFaultInsideTheRegionIsSeenAsOnTheScalarPath) {
    for (pattern::EngineState* engine : {scalar_engine.get(), vector_engine.get()}) {
        const char* path = engine == vector_engine.get() ? "vector" : "scalar";
        engine->F = 1e-37f, engine->E = engine->H = 38.18f, engine->AZIMUT = 3.1415927f;
        const pattern::Circle c{1, 8, 40, 0.785398f, 0.261799f};
        {
            ArithmeticFaultWatch watch;
            pattern::initialise_circles(*engine, &c, 1);
            EXPECT_TRUE(watch.faulted()) << path;
        }
        engine->F = 200;
        pattern::initialise_circles(*engine, &c, 1);
        for (int IPT = 1; IPT <= 8; ++IPT)
            engine->VJSX[IPT] = {1.5e308, 1.5e308}, engine->JXR[IPT] = engine->JXI[IPT] = 1.5e308;
        pattern::vintgd_refresh_direction(*engine, 0.01f, 0.3f);
        {
            ArithmeticFaultWatch watch;
            pattern::complex sum1, sum2;
            pattern::circle_sums(*engine, &c, 1, pattern::WeightOrder::folded, &sum1, &sum2);
            EXPECT_TRUE(watch.faulted()) << path;
        }
    }
}

} // namespace

namespace {

// The vector path's inline sine and cosine give the library's results bit for bit over
// each of its reductions: small arguments, the medium reduction with and without its
// short form, arguments near multiples of pi/2, and the large ones left to the library.
TEST(InlineSincos, AgreesWithTheLibraryBitForBit) {
    if (!cpu_has_avx2_fma()) GTEST_SKIP() << "no AVX2 here";
    std::mt19937_64 rng(20261222);
    std::vector<double> d;
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto log_uniform = [&](double lo, double hi) {
        const double x = std::exp(uniform(std::log(lo), std::log(hi)));
        return rng() & 1 ? x : -x;
    };
    for (int k = 0; k < 40000; ++k) {
        d.push_back(uniform(-15, 15));
        d.push_back(log_uniform(15, 2.6e7));
        d.push_back(log_uniform(2.6e7, 1e14));
        d.push_back(log_uniform(1e14, 1e300));
        const double q = std::floor(log_uniform(1, 1e12)) * 1.5707963267948966;
        d.push_back(std::nextafter(q, 0.0));
        d.push_back(q);
        d.push_back(std::nextafter(q, 2 * q));
        d.push_back(log_uniform(1e-300, 1e-3));
    }
    ArithmeticTrapsHeld held; // the library raises flags on ordinary arguments
    EXPECT_EQ(pattern::detail::inline_sincos_mismatches(d.data(), int(d.size())), 0);
}

} // namespace
