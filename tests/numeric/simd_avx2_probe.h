// Plain entry points into code built on numeric/simd_avx2.h with the vector flags
// (simd_avx2_probe.cpp), for a test that calls them only where the processor has AVX2.
#pragma once

namespace simd_probe {

// Lane by lane, a·b + c through the operators (product and sum each rounded) and through
// fma (rounded once).
void mul_add(const double* a, const double* b, const double* c, double* unfused, double* fused);
void mul_add(const float* a, const float* b, const float* c, float* unfused, float* fused);

// out[0 ... 3] set to −1, then the first m lanes of v stored over them.
void store_first(const double* v, int m, double* out);
void store_first_float(const double* v, int m, float* out);

// The lane bits of a < b and of not_below(a, b).
int below_bits(const double* a, const double* b);
int not_below_bits(const double* a, const double* b);

} // namespace simd_probe
