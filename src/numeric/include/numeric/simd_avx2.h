// Vector types for the AVX2 loops, with operators, so that a vector loop reads like the
// scalar loop beside it: f64x4 (four doubles), f32x8 (eight floats), f32x4 (four floats,
// the halves of an f32x8 and a converted f64x4), i64x4 (the bits of an f64x4) and m64x4,
// the lane mask of a comparison of f64x4.
//
// Each operator is one instruction, and the operators contract nothing: a + b * c is a
// product rounded then a sum rounded, as in the scalar code, and a fused multiply-add is
// written as one (fma, fms, fnma). That holds only where the compiler contracts nothing
// either: include this header only in sources compiled with the vector flags, which
// turn contraction off (vortan_vector_flags in CMakeLists.txt: -mavx2 -mfma
// -ffp-contract=off).
#pragma once

#if !defined(__AVX2__) || !defined(__FMA__)
#error "numeric/simd_avx2.h needs the vector flags (vortan_vector_flags)"
#endif

#include <immintrin.h>

#include <cstdint>

namespace simd {

// --- Four doubles ---------------------------------------------------------------

struct m64x4;

struct f64x4 {
    __m256d v;
    f64x4() = default;
    f64x4(__m256d x) : v(x) {}
    f64x4(double x) : v(_mm256_set1_pd(x)) {}
    static f64x4 zero() { return _mm256_setzero_pd(); }
    static f64x4 lanes(double a, double b, double c, double d) {
        return _mm256_setr_pd(a, b, c, d);
    }
    static f64x4 load(const double* p) { return _mm256_loadu_pd(p); }
    static f64x4 load_aligned(const double* p) { return _mm256_load_pd(p); }
    void store(double* p) const { _mm256_storeu_pd(p, v); }
    void store_aligned(double* p) const { _mm256_store_pd(p, v); }
};

inline f64x4 operator+(f64x4 a, f64x4 b) {
    return _mm256_add_pd(a.v, b.v);
}
inline f64x4 operator-(f64x4 a, f64x4 b) {
    return _mm256_sub_pd(a.v, b.v);
}
inline f64x4 operator*(f64x4 a, f64x4 b) {
    return _mm256_mul_pd(a.v, b.v);
}
inline f64x4 operator/(f64x4 a, f64x4 b) {
    return _mm256_div_pd(a.v, b.v);
}
// The sign flipped (an exclusive or with −0), as the scalar −x.
inline f64x4 operator-(f64x4 a) {
    return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0));
}
inline f64x4& operator+=(f64x4& a, f64x4 b) {
    return a = a + b;
}
inline f64x4& operator-=(f64x4& a, f64x4 b) {
    return a = a - b;
}
// a·b + c, a·b − c and c − a·b, each rounded once.
inline f64x4 fma(f64x4 a, f64x4 b, f64x4 c) {
    return _mm256_fmadd_pd(a.v, b.v, c.v);
}
inline f64x4 fms(f64x4 a, f64x4 b, f64x4 c) {
    return _mm256_fmsub_pd(a.v, b.v, c.v);
}
inline f64x4 fnma(f64x4 a, f64x4 b, f64x4 c) {
    return _mm256_fnmadd_pd(a.v, b.v, c.v);
}
inline f64x4 sqrt(f64x4 a) {
    return _mm256_sqrt_pd(a.v);
}
inline f64x4 max(f64x4 a, f64x4 b) {
    return _mm256_max_pd(a.v, b.v);
}
// |a|: the sign bit cleared.
inline f64x4 abs(f64x4 a) {
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v);
}
// To the nearest whole number (ties to even), and towards zero; no flag raised.
inline f64x4 round_nearest(f64x4 a) {
    return _mm256_round_pd(a.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
inline f64x4 truncate(f64x4 a) {
    return _mm256_round_pd(a.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}
// A double stored in a float and read back: rounded to float, as a double.
inline f64x4 round_to_float(f64x4 a) {
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(a.v));
}
// The sum of the four lanes: (0 + 2) + (1 + 3).
inline double sum_lanes(f64x4 a) {
    const __m128d lo = _mm256_castpd256_pd128(a.v), hi = _mm256_extractf128_pd(a.v, 1);
    const __m128d s = _mm_add_pd(lo, hi);
    return _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
}
// Lanes 0 of a, 0 of b, 2 of a, 2 of b; and 1 of a, 1 of b, 3 of a, 3 of b.
inline f64x4 interleave_even(f64x4 a, f64x4 b) {
    return _mm256_unpacklo_pd(a.v, b.v);
}
inline f64x4 interleave_odd(f64x4 a, f64x4 b) {
    return _mm256_unpackhi_pd(a.v, b.v);
}
// The low halves of a and b (lanes 0, 1 of a, then of b); and their high halves.
inline f64x4 low_halves(f64x4 a, f64x4 b) {
    return _mm256_permute2f128_pd(a.v, b.v, 0x20);
}
inline f64x4 high_halves(f64x4 a, f64x4 b) {
    return _mm256_permute2f128_pd(a.v, b.v, 0x31);
}

// A lane mask of four doubles: all bits set where true.
struct m64x4 {
    __m256d v;
    m64x4() = default;
    m64x4(__m256d x) : v(x) {}
    // Bit l set where lane l is true.
    int bits() const { return _mm256_movemask_pd(v); }
    bool all() const { return bits() == 15; }
    bool none() const { return bits() == 0; }
};
inline m64x4 operator&(m64x4 a, m64x4 b) {
    return _mm256_and_pd(a.v, b.v);
}
inline m64x4 operator|(m64x4 a, m64x4 b) {
    return _mm256_or_pd(a.v, b.v);
}
inline m64x4 operator~(m64x4 a) {
    return _mm256_andnot_pd(a.v, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
}
// The ordered comparisons (false where a lane is NaN); not_below is true there.
inline m64x4 operator<(f64x4 a, f64x4 b) {
    return _mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ);
}
inline m64x4 operator<=(f64x4 a, f64x4 b) {
    return _mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ);
}
inline m64x4 operator>(f64x4 a, f64x4 b) {
    return _mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ);
}
inline m64x4 operator>=(f64x4 a, f64x4 b) {
    return _mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ);
}
inline m64x4 not_below(f64x4 a, f64x4 b) {
    return _mm256_cmp_pd(a.v, b.v, _CMP_NLT_UQ);
}
inline m64x4 is_nan(f64x4 a) {
    return _mm256_cmp_pd(a.v, a.v, _CMP_UNORD_Q);
}
// Where m is true, a; elsewhere b.
inline f64x4 select(m64x4 m, f64x4 a, f64x4 b) {
    return _mm256_blendv_pd(b.v, a.v, m.v);
}
// a where m is true, 0 elsewhere.
inline f64x4 keep(f64x4 a, m64x4 m) {
    return _mm256_and_pd(a.v, m.v);
}

// Lanes 0 ... m − 1 true (0 ≤ m ≤ 4).
inline __m256i first_lanes(int m) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(m), _mm256_setr_epi64x(0, 1, 2, 3));
}
// Stores the first m lanes of a (1 ≤ m ≤ 4).
inline void store_first(double* p, f64x4 a, int m) {
    if (m == 4) return a.store(p);
    _mm256_maskstore_pd(p, first_lanes(m), a.v);
}

// --- The bits of four doubles ------------------------------------------------------

struct i64x4 {
    __m256i v;
    i64x4(__m256i x) : v(x) {}
    explicit i64x4(std::int64_t x) : v(_mm256_set1_epi64x(x)) {}
};
inline i64x4 bits_of(f64x4 a) {
    return _mm256_castpd_si256(a.v);
}
inline f64x4 from_bits(i64x4 a) {
    return _mm256_castsi256_pd(a.v);
}
inline i64x4 operator+(i64x4 a, i64x4 b) {
    return _mm256_add_epi64(a.v, b.v);
}
inline i64x4 operator&(i64x4 a, i64x4 b) {
    return _mm256_and_si256(a.v, b.v);
}
inline i64x4 operator<<(i64x4 a, int n) {
    return _mm256_slli_epi64(a.v, n);
}
inline m64x4 operator==(i64x4 a, i64x4 b) {
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(a.v, b.v));
}
// a with its sign flipped where the sign bit of s is set.
inline f64x4 flip_sign(f64x4 a, i64x4 s) {
    return _mm256_xor_pd(a.v, _mm256_castsi256_pd(s.v));
}

// --- Floats ---------------------------------------------------------------------

// Four floats: the halves of an f32x8, four doubles rounded to float.
struct f32x4 {
    __m128 v;
    f32x4() = default;
    f32x4(__m128 x) : v(x) {}
    static f32x4 load_aligned(const float* p) { return _mm_load_ps(p); }
    static f32x4 load(const float* p) { return _mm_loadu_ps(p); }
};
inline f32x4 to_float(f64x4 a) {
    return _mm256_cvtpd_ps(a.v);
}
inline f64x4 to_double(f32x4 a) {
    return _mm256_cvtps_pd(a.v);
}
// Stores the first m lanes of a rounded to float (1 ≤ m ≤ 4).
inline void store_first(float* p, f64x4 a, int m) {
    const __m128 f = _mm256_cvtpd_ps(a.v);
    if (m == 4) return _mm_storeu_ps(p, f);
    // The low halves of the four 64-bit masks, as four 32-bit masks.
    const __m128i m32 = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(first_lanes(m), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
    _mm_maskstore_ps(p, m32, f);
}

// Eight floats.
struct f32x8 {
    __m256 v;
    f32x8() = default;
    f32x8(__m256 x) : v(x) {}
    f32x8(float x) : v(_mm256_set1_ps(x)) {}
    static f32x8 zero() { return _mm256_setzero_ps(); }
    static f32x8 load(const float* p) { return _mm256_loadu_ps(p); }
    static f32x8 load_aligned(const float* p) { return _mm256_load_ps(p); }
    void store_aligned(float* p) const { _mm256_store_ps(p, v); }
};
inline f32x8 operator+(f32x8 a, f32x8 b) {
    return _mm256_add_ps(a.v, b.v);
}
inline f32x8 operator-(f32x8 a, f32x8 b) {
    return _mm256_sub_ps(a.v, b.v);
}
inline f32x8 operator*(f32x8 a, f32x8 b) {
    return _mm256_mul_ps(a.v, b.v);
}
inline f32x8 operator-(f32x8 a) {
    return _mm256_xor_ps(a.v, _mm256_set1_ps(-0.0f));
}
inline f32x8& operator+=(f32x8& a, f32x8 b) {
    return a = a + b;
}
inline f32x8& operator-=(f32x8& a, f32x8 b) {
    return a = a - b;
}
inline f32x8 fma(f32x8 a, f32x8 b, f32x8 c) {
    return _mm256_fmadd_ps(a.v, b.v, c.v);
}
inline f32x8 fms(f32x8 a, f32x8 b, f32x8 c) {
    return _mm256_fmsub_ps(a.v, b.v, c.v);
}
inline f32x8 fnma(f32x8 a, f32x8 b, f32x8 c) {
    return _mm256_fnmadd_ps(a.v, b.v, c.v);
}
// The processor's estimate of 1/√a, to 12 bits.
inline f32x8 rsqrt_estimate(f32x8 a) {
    return _mm256_rsqrt_ps(a.v);
}
inline f32x8 join(f32x4 low, f32x4 high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low.v), high.v, 1);
}
inline f32x4 low_half(f32x8 a) {
    return _mm256_castps256_ps128(a.v);
}
inline f32x4 high_half(f32x8 a) {
    return _mm256_extractf128_ps(a.v, 1);
}

} // namespace simd
