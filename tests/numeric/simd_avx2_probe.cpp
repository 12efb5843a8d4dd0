#include "simd_avx2_probe.h"

#include "numeric/simd_avx2.h"

namespace simd_probe {

using simd::f32x8;
using simd::f64x4;

void mul_add(const double* a, const double* b, const double* c, double* unfused, double* fused) {
    const f64x4 x = f64x4::load(a), y = f64x4::load(b), z = f64x4::load(c);
    (x * y + z).store(unfused);
    fma(x, y, z).store(fused);
}

void mul_add(const float* a, const float* b, const float* c, float* unfused, float* fused) {
    const f32x8 x = f32x8::load(a), y = f32x8::load(b), z = f32x8::load(c);
    alignas(32) float u[8], f[8];
    (x * y + z).store_aligned(u);
    fma(x, y, z).store_aligned(f);
    for (int k = 0; k < 8; ++k)
        unfused[k] = u[k], fused[k] = f[k];
}

void store_first(const double* v, int m, double* out) {
    for (int k = 0; k < 4; ++k)
        out[k] = -1;
    simd::store_first(out, f64x4::load(v), m);
}

void store_first_float(const double* v, int m, float* out) {
    for (int k = 0; k < 4; ++k)
        out[k] = -1;
    simd::store_first(out, f64x4::load(v), m);
}

int below_bits(const double* a, const double* b) {
    return (f64x4::load(a) < f64x4::load(b)).bits();
}

int not_below_bits(const double* a, const double* b) {
    return not_below(f64x4::load(a), f64x4::load(b)).bits();
}

} // namespace simd_probe
