// The vector types' operators round as the scalar code does: a product and a sum each
// rounded, a fused multiply-add only where written (which holds only if the sources
// using them are built with the vector flags, -ffp-contract=off among them); partial
// stores and comparisons with NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/vector_path.h"
#include "simd_avx2_probe.h"

namespace {

// (1 + 2^-30)(1 − 2^-30) = 1 − 2^-60 rounds to 1 in double: plus −1 that is 0 when the
// product is rounded first, −2^-60 when fused. In float, 2^-14 and 2^-28.
TEST(VectorTypes, OperatorsRoundEachStepAndFmaFuses) {
    if (!cpu_has_avx2_fma()) GTEST_SKIP() << "no AVX2 here";
    const double e = std::ldexp(1.0, -30);
    const double a[4] = {1 + e, 1 + e, 2, 3}, b[4] = {1 - e, 1 - e, 0.5, 7}, c[4] = {-1, 0, 1, -21};
    double unfused[4], fused[4];
    simd_probe::mul_add(a, b, c, unfused, fused);
    const double want_unfused[4] = {0, 1, 2, 0}, want_fused[4] = {-std::ldexp(1.0, -60), 1, 2, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(unfused[k], want_unfused[k]) << k;
        EXPECT_EQ(fused[k], want_fused[k]) << k;
    }

    const float ef = std::ldexp(1.0f, -14);
    float af[8], bf[8], cf[8], uf[8], ff[8];
    for (int k = 0; k < 8; ++k)
        af[k] = 1 + ef, bf[k] = 1 - ef, cf[k] = -1;
    simd_probe::mul_add(af, bf, cf, uf, ff);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(uf[k], 0.0f) << k;
        EXPECT_EQ(ff[k], -std::ldexp(1.0f, -28)) << k;
    }
}

TEST(VectorTypes, StoreFirstWritesOnlyTheFirstLanes) {
    if (!cpu_has_avx2_fma()) GTEST_SKIP() << "no AVX2 here";
    const double v[4] = {10, 20, 30, 40.000000001};
    for (int m = 1; m <= 4; ++m) {
        double d[4];
        float f[4];
        simd_probe::store_first(v, m, d);
        simd_probe::store_first_float(v, m, f);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(d[k], k < m ? v[k] : -1) << m << " " << k;
            EXPECT_EQ(f[k], k < m ? static_cast<float>(v[k]) : -1) << m << " " << k;
        }
    }
}

// a < b is false where a lane is NaN, not_below(a, b) true: the vector path's range test
// sends a NaN phase to the library's reduction.
TEST(VectorTypes, ComparisonsWithNaN) {
    if (!cpu_has_avx2_fma()) GTEST_SKIP() << "no AVX2 here";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double a[4] = {1, 5, nan, 2}, b[4] = {2, 5, 1, 1};
    EXPECT_EQ(simd_probe::below_bits(a, b), 0b0001);
    EXPECT_EQ(simd_probe::not_below_bits(a, b), 0b1110);
}

} // namespace
