// The kernel's circle loops on AVX2, with SLEEF's 1-ulp vector functions. Compiled with
// -mavx2 -mfma -ffp-contract=off: every product, quotient and sum is rounded as in the
// scalar path (no fused multiply-add, every float store rounded where the scalar path
// rounds it), and the sums run in the scalar path's order, so the vector path differs
// from the scalar one only by the elementary functions' last bits. The sine and cosine
// are SLEEF's own, transcribed inline (exact_sincos below, with SLEEF's fused
// multiply-adds written out), which gives the library's results bit for bit.
//
// SLEEF's vector code raises invalid-operation and division-by-zero flags inside on
// ordinary arguments (acos at ±1, for one) and blends the right values in afterwards, so
// each pass runs in one region with every trap masked, and the flags raised there are
// dropped when the region ends (those raised before it are kept for the fault watch).
// The system's own arithmetic in the region is kept honest another way: a point whose
// values come out non-finite, whose feed power would underflow or whose arccosine
// argument lies outside [−1, 1], and a circle whose sums come out non-finite, is done
// again by the scalar loops after the region, with the traps as they were, so that it
// faults or reports exactly as the scalar path does.
#include <immintrin.h>
#include <sleef.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "numeric/constants.h"
#include "pattern/kernel.h"

namespace pattern::detail {

namespace {

using v4 = __m256d;

class TrapsMasked {
  public:
    TrapsMasked() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | all_masks); }
    ~TrapsMasked() { _mm_setcsr(saved_); }
    TrapsMasked(const TrapsMasked&) = delete;
    TrapsMasked& operator=(const TrapsMasked&) = delete;

  private:
    static constexpr unsigned all_masks = 0x3fu << 7;
    unsigned saved_;
};

inline v4 set1(double x) {
    return _mm256_set1_pd(x);
}
inline v4 add(v4 a, v4 b) {
    return _mm256_add_pd(a, b);
}
inline v4 sub(v4 a, v4 b) {
    return _mm256_sub_pd(a, b);
}
inline v4 mul(v4 a, v4 b) {
    return _mm256_mul_pd(a, b);
}
inline v4 quot(v4 a, v4 b) {
    return _mm256_div_pd(a, b);
}
inline v4 neg(v4 a) {
    return _mm256_xor_pd(a, set1(-0.0));
}
// A double result stored in a float, as a double again.
inline v4 f32(v4 a) {
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(a));
}
// Where mask is set, b; elsewhere a.
inline v4 pick(v4 a, v4 b, v4 mask) {
    return _mm256_blendv_pd(a, b, mask);
}

struct cv4 {
    v4 re, im;
};
inline cv4 operator+(cv4 a, cv4 b) {
    return {add(a.re, b.re), add(a.im, b.im)};
}
inline cv4 operator-(cv4 a, cv4 b) {
    return {sub(a.re, b.re), sub(a.im, b.im)};
}
inline cv4 operator*(cv4 a, cv4 b) {
    return {sub(mul(a.re, b.re), mul(a.im, b.im)), add(mul(a.re, b.im), mul(a.im, b.re))};
}
inline cv4 operator*(cv4 z, v4 r) {
    return {mul(z.re, r), mul(z.im, r)};
}
inline cv4 conj(cv4 z) {
    return {z.re, neg(z.im)};
}
inline void CCRSPR(cv4 AX, cv4 AY, cv4 AZ, cv4 BX, cv4 BY, cv4 BZ, cv4& X, cv4& Y, cv4& Z) {
    X = AY * BZ - AZ * BY;
    Y = AZ * BX - AX * BZ;
    Z = AX * BY - AY * BX;
}

// SLEEF's 1-ulp vector sine and cosine (Sleef_sincosd4_u10avx2 of SLEEF 3.5.1) for
// arguments below 1e14, operation for operation, inline: the same products, fused
// multiply-adds, sums and roundings in the same order, so the results are the library's
// bit for bit, without the call (which saves and reloads its constants and clobbers every
// vector register). The library itself serves the arguments of 1e14 and beyond, and NaN.
// Derived from SLEEF: Copyright 2010-2018 Naoki Shibata, distributed under the Boost
// Software License, Version 1.0 (its text is in NOTICE).
namespace exact_sincos {

struct SinCos {
    __m256d sin, cos;
};

inline __m256d bc(double x) {
    return _mm256_set1_pd(x);
}

// The double-double sum (hi, lo) + y, with y's rounding error kept (SLEEF's ddadd2).
inline void add2(__m256d& hi, __m256d& lo, __m256d y) {
    const __m256d s = _mm256_add_pd(hi, y);
    const __m256d v = _mm256_sub_pd(s, hi);
    const __m256d w = _mm256_add_pd(_mm256_sub_pd(hi, _mm256_sub_pd(s, v)), _mm256_sub_pd(y, v));
    lo = _mm256_add_pd(lo, w);
    hi = s;
}

// The sine and cosine of d from its reduction hi + lo = d − q·π/2, q = dq (|dq| < 2^51):
// the library's results, its quadrant taken from dq rather than from dq converted to int.
// minus_zero: whether some d may be −0.
template <bool minus_zero = true>
inline SinCos from_reduced(__m256d d, __m256d hi, __m256d lo, __m256d dq) {
    const __m256d hl = _mm256_mul_pd(hi, lo);
    const __m256d s = _mm256_fmadd_pd(hi, hi, _mm256_add_pd(hl, hl));
    __m256d u = _mm256_fmadd_pd(s, bc(1.5893830728322895e-10), bc(-2.505069435025398e-08));
    u = _mm256_fmadd_pd(s, u, bc(2.7557313177684636e-06));
    u = _mm256_fmadd_pd(s, u, bc(-0.00019841269827891177));
    u = _mm256_fmadd_pd(s, u, bc(0.008333333333319185));
    u = _mm256_fmadd_pd(s, u, bc(-0.16666666666666613));
    const __m256d t = _mm256_mul_pd(_mm256_mul_pd(hi, s), u);
    const __m256d xs = _mm256_add_pd(hi, t);
    const __m256d xl = _mm256_add_pd(lo, _mm256_add_pd(t, _mm256_sub_pd(hi, xs)));
    const __m256i sign = _mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ull));
    __m256d rx = _mm256_add_pd(xs, xl);
    // −0 keeps its sign.
    if (minus_zero)
        rx =
            _mm256_blendv_pd(rx, _mm256_castsi256_pd(sign),
                             _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(d), sign)));

    u = _mm256_fmadd_pd(s, bc(-1.1361535023909744e-11), bc(2.0875747120704006e-09));
    u = _mm256_fmadd_pd(s, u, bc(-2.7557314402884755e-07));
    u = _mm256_fmadd_pd(s, u, bc(2.4801587289000185e-05));
    u = _mm256_fmadd_pd(s, u, bc(-0.0013888888888871401));
    u = _mm256_fmadd_pd(s, u, bc(0.04166666666666655));
    u = _mm256_fmadd_pd(s, u, bc(-0.5));
    const __m256d p = _mm256_mul_pd(s, u);
    const __m256d pe = _mm256_fmsub_pd(s, u, p);
    const __m256d ys = _mm256_add_pd(p, bc(1.0));
    const __m256d yl = _mm256_add_pd(pe, _mm256_add_pd(p, _mm256_sub_pd(bc(1.0), ys)));
    const __m256d ry = _mm256_add_pd(ys, yl);

    // q's bits from its double: dq + 1.5·2^52 is exact and holds q in its low bits.
    const __m256i qbits = _mm256_castpd_si256(_mm256_add_pd(dq, bc(6755399441055744.0)));
    const __m256d odd = _mm256_castsi256_pd(_mm256_slli_epi64(qbits, 63));
    // Bit 1 of q, and of q + 1, as the sign.
    const __m256i qs = _mm256_and_si256(_mm256_slli_epi64(qbits, 62), sign);
    const __m256i qc = _mm256_and_si256(
        _mm256_slli_epi64(_mm256_add_epi64(qbits, _mm256_set1_epi64x(1)), 62), sign);
    const __m256d rs = _mm256_blendv_pd(rx, ry, odd), rc = _mm256_blendv_pd(ry, rx, odd);
    return {_mm256_xor_pd(rs, _mm256_castsi256_pd(qs)), _mm256_xor_pd(rc, _mm256_castsi256_pd(qc))};
}

// Every |d| < 15: q = rint(d·2/π), reduced with π/2 in two parts.
inline SinCos small(__m256d d) {
    const __m256d dq = _mm256_round_pd(_mm256_mul_pd(d, bc(0.6366197723675814)),
                                       _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d u = _mm256_fmadd_pd(dq, bc(-1.5707963267948966), d);
    const __m256d t = _mm256_mul_pd(dq, bc(-6.123233995736766e-17));
    const __m256d hi = _mm256_add_pd(u, t);
    const __m256d lo = _mm256_add_pd(t, _mm256_sub_pd(u, hi));
    return from_reduced(d, hi, lo, dq);
}

// Every |d| < 1e14 (and some not below 15): q in a high part and a low part, reduced
// with π/2 in four parts in double-double.
inline SinCos medium(__m256d d) {
    const __m256d dqh = _mm256_mul_pd(_mm256_round_pd(_mm256_mul_pd(d, bc(3.794549538895973e-08)),
                                                      _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
                                      bc(16777216.0));
    const __m256d dql =
        _mm256_round_pd(_mm256_sub_pd(_mm256_mul_pd(d, bc(0.6366197723675814)), dqh),
                        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d A = bc(-1.5707963109016418), B = bc(-1.5893254712295857e-08),
                  C = bc(-6.123233932053594e-17);
    const __m256d t = _mm256_mul_pd(dql, A);
    const __m256d u = _mm256_fmadd_pd(dqh, A, d);
    __m256d hi = _mm256_add_pd(u, t);
    __m256d lo = _mm256_add_pd(t, _mm256_sub_pd(u, hi));
    add2(hi, lo, _mm256_mul_pd(dqh, B));
    add2(hi, lo, _mm256_mul_pd(dql, B));
    add2(hi, lo, _mm256_mul_pd(dqh, C));
    add2(hi, lo, _mm256_mul_pd(dql, C));
    const __m256d t3 = _mm256_mul_pd(_mm256_add_pd(dqh, dql), bc(-6.36831716351095e-25));
    const __m256d s = _mm256_add_pd(hi, t3);
    lo = _mm256_add_pd(lo, _mm256_add_pd(t3, _mm256_sub_pd(hi, s)));
    return from_reduced(d, s, lo, dql);
}

// medium(d) where every |d| lies in [15, 2.6e7): there q's high part is 0, and the
// steps adding it (±0) to the double-double leave every result as it was, so they are
// left out; and no d is −0.
inline SinCos medium_short(__m256d d) {
    const __m256d dql = _mm256_round_pd(_mm256_mul_pd(d, bc(0.6366197723675814)),
                                        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d t = _mm256_mul_pd(dql, bc(-1.5707963109016418));
    __m256d hi = _mm256_add_pd(d, t);
    __m256d lo = _mm256_add_pd(t, _mm256_sub_pd(d, hi));
    add2(hi, lo, _mm256_mul_pd(dql, bc(-1.5893254712295857e-08)));
    add2(hi, lo, _mm256_mul_pd(dql, bc(-6.123233932053594e-17)));
    const __m256d t3 = _mm256_mul_pd(dql, bc(-6.36831716351095e-25));
    const __m256d s = _mm256_add_pd(hi, t3);
    lo = _mm256_add_pd(lo, _mm256_add_pd(t3, _mm256_sub_pd(hi, s)));
    return from_reduced<false>(d, s, lo, dql);
}

// The lanes (bits 0 to 3) whose sine and cosine are the library's to the bit.
inline int same_lanes(const Sleef___m256d_2& r, const SinCos& m) {
    const __m256i same =
        _mm256_and_si256(_mm256_cmpeq_epi64(_mm256_castpd_si256(r.x), _mm256_castpd_si256(m.sin)),
                         _mm256_cmpeq_epi64(_mm256_castpd_si256(r.y), _mm256_castpd_si256(m.cos)));
    return _mm256_movemask_pd(_mm256_castsi256_pd(same));
}

// Whether the library linked gives this transcription's results (it is the version
// transcribed): checked once, on arguments taking each of its reductions and quadrants.
// If not, every block is left to the library.
bool same_as_library() {
    alignas(32) static constexpr double args[] = {
        0.5, -3,      14.9,      -0.0, 1e-300,    7.5,      3.1,        -11,
        100, -1280.3, 1264.8612, 2e5,  12345.678, -9.87e12, 99999999.5, 3.7e13,
        0,   20,      -1e3,      6e10, 15,        -15,      1e-5,       400};
    for (int k = 0; k < int(sizeof args / sizeof args[0]); k += 4) {
        const __m256d d = _mm256_load_pd(args + k);
        const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(d);
        const SinCos m = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(bc(-0.0), d), bc(15.0),
                                                          _CMP_LT_OQ)) == 15
                             ? small(d)
                             : medium(d);
        if (same_lanes(r, m) != 15) return false;
        if (k == 8) { // every |d| in [15, 2.6e7)
            const SinCos m2 = medium_short(d);
            if (same_lanes(r, m2) != 15) return false;
        }
    }
    return true;
}

// Which of the library's reductions a block of four arguments takes (short: the medium
// one, every |d| in [15, 2.6e7)); library where it takes neither, or where the library
// is another version.
enum class Range { small, short_medium, medium, library };
inline bool transcribed() {
    static const bool same = same_as_library();
    return same;
}
inline Range range(__m256d d) {
    const __m256d a = _mm256_andnot_pd(bc(-0.0), d);
    if (!transcribed()) return Range::library;
    const int below15 = _mm256_movemask_pd(_mm256_cmp_pd(a, bc(15.0), _CMP_LT_OQ));
    if (below15 == 15) return Range::small;
    if (_mm256_movemask_pd(_mm256_cmp_pd(a, bc(2.6e7), _CMP_LT_OQ)) == 15)
        return below15 == 0 ? Range::short_medium : Range::medium;
    if (_mm256_movemask_pd(_mm256_cmp_pd(a, bc(1e14), _CMP_LT_OQ)) == 15) return Range::medium;
    return Range::library;
}

// Sleef_sincosd4_u10avx2(d), bit for bit.
inline SinCos sincos(__m256d d) {
    switch (range(d)) {
    case Range::small:
        return small(d);
    case Range::short_medium:
        return medium_short(d);
    case Range::medium:
        return medium(d);
    default:
        break;
    }
    const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(d);
    return {r.x, r.y};
}

} // namespace exact_sincos

// Lanes that are NaN or infinite, accumulated: x − x is 0 only for finite x.
inline v4 unfinite(v4 acc, v4 x) {
    return add(acc, sub(x, x));
}

// Stores the first m lanes (1 ≤ m ≤ 4).
inline __m256i lane_mask(int m) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(m), _mm256_setr_epi64x(0, 1, 2, 3));
}
inline void store(double* p, v4 v, int m) {
    if (m == 4) return _mm256_storeu_pd(p, v);
    _mm256_maskstore_pd(p, lane_mask(m), v);
}
inline void store(float* p, v4 v, int m) {
    const __m128 f = _mm256_cvtpd_ps(v);
    if (m == 4) return _mm_storeu_ps(p, f);
    const __m256i m64 = lane_mask(m);
    // The low halves of the four 64-bit masks, as four 32-bit masks.
    const __m128i m32 = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(m64, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
    _mm_maskstore_ps(p, m32, f);
}
inline void store(complex* p, cv4 z, int m) {
    double* d = &p->re;
    const v4 lo = _mm256_unpacklo_pd(z.re, z.im); // 0, 2
    const v4 hi = _mm256_unpackhi_pd(z.re, z.im); // 1, 3
    const v4 a = _mm256_permute2f128_pd(lo, hi, 0x20);
    const v4 b = _mm256_permute2f128_pd(lo, hi, 0x31);
    if (m == 4) {
        _mm256_storeu_pd(d, a);
        _mm256_storeu_pd(d + 4, b);
        return;
    }
    store(d, a, m >= 2 ? 4 : 2 * m);
    if (m > 2) store(d + 4, b, 2 * (m - 2));
}

bool subnormal(float x) {
    const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
    return (b & 0x7f800000u) == 0 && (b & 0x007fffffu) != 0;
}

// Bases of at least 1e-30 and exponents of at most 1e4 keep SLEEF's exponent reduction
// well inside the integer range; results below 2^-1000 are left to the scalar path, which
// turns an underflow into 0.
constexpr double pow_least_base = 1e-30;
constexpr double pow_largest_exponent = 1e4;
constexpr double pow_least_result = 9.332636185032189e-302; // 2^-1000

// Whether the vector loops may initialise these circles: exponents SLEEF's pow handles,
// and no subnormal parameter (the scalar path stops at its denormal operand).
// The bit tests come first: a comparison would itself trip on a subnormal operand. Circles
// reaching past the caches go to the scalar loops, which stop at the capacity as VINTGD
// does.
bool vector_initialisation_suits(const EngineState& s, const Circle* circles, int n) {
    int points = 0;
    for (int i = 0; i < n; ++i) {
        if (circles[i].count <= 0) continue;
        if (circles[i].first < 1 || circles[i].first + circles[i].count - 1 > IPTMAX) return false;
        points += circles[i].count;
    }
    if (points > IPTMAX) return false;
    for (float p : {s.F, s.D0, s.XELEM, s.YELEM, s.ZELEM, s.AZIMUT, s.ELEVAT, s.PHIPOL, s.E, s.H})
        if (subnormal(p)) return false;
    for (int i = 0; i < n; ++i)
        if (subnormal(circles[i].RI) || subnormal(circles[i].HPHI)) return false;
    return s.E >= 0 && s.E <= pow_largest_exponent && s.H >= 0 && s.H <= pow_largest_exponent;
}

// The per-pass constants of the initialisation.
struct InitConstants {
    v4 D0, F, XELEM, YELEM, ZELEM, SINAZI, COSAZI, SINELE, COSELE, E, H, PHIPOL;
    bool same_power;
};

// Blocks of four points initialised at a time. The work runs in stages, each a loop over
// the chunk's blocks, so that the blocks' long chains of dependent operations overlap.
constexpr int chunk_blocks = 16;

// Points first ... first + n − 1 of circle c (n ≤ 4·chunk_blocks), the first of them its
// point J = j + 1. Sets bit l of redo[b] for each point 4b + l the scalar path must do
// again.
// Long: the vector copy of the scalar point set-up, kept statement for statement beside
// it so that every rounding matches; its stages share the chunk's registers.
void initialise_chunk(EngineState& s, const InitConstants& k, const Circle& c, int first, int j,
                      int n, int* redo) {
    constexpr double ETA = 376.73032f;
    constexpr double TWOPI = constants::feed_two_pi; // the feed model's
    constexpr double PIO2 = constants::feed_half_pi;
    const v4 zero = _mm256_setzero_pd(), one = set1(1);
    const int nb = (n + 3) / 4;
    v4 X[chunk_blocks], Y[chunk_blocks], Z[chunk_blocks], VX[chunk_blocks], VY[chunk_blocks],
        VZ[chunk_blocks], RF[chunk_blocks], COSTF[chunk_blocks], SINTF[chunk_blocks],
        SINPF[chunk_blocks], COSPF[chunk_blocks], THETAF[chunk_blocks], PHIF[chunk_blocks],
        fine[chunk_blocks], sph[chunk_blocks], cph[chunk_blocks], sdphi[chunk_blocks],
        cdphi[chunk_blocks], back[chunk_blocks], pw_e[chunk_blocks], pw_h[chunk_blocks];

    // The points and their sines and cosines.
    const v4 RI = set1(c.RI), HPHI = set1(c.HPHI);
    for (int b = 0; b < nb; ++b) {
        const v4 J1 = add(set1(j + 4 * b), _mm256_setr_pd(0, 1, 2, 3)); // J − 1, exact
        const exact_sincos::SinCos sc = exact_sincos::sincos(f32(mul(J1, HPHI)));
        X[b] = f32(add(mul(RI, sc.cos), k.D0));
        Y[b] = f32(mul(RI, sc.sin));
    }
    // SURFCE, and the point in the feed's frame.
    for (int b = 0; b < nb; ++b) {
        const v4 x = X[b], y = Y[b];
        const v4 z = f32(sub(quot(add(mul(x, x), mul(y, y)), mul(k.F, set1(4))), k.F));
        Z[b] = z;
        const v4 nx = f32(quot(neg(x), mul(k.F, set1(2))));
        const v4 ny = f32(quot(neg(y), mul(k.F, set1(2))));
        const v4 VMODUL = f32(_mm256_sqrt_pd(add(add(mul(nx, nx), mul(ny, ny)), mul(one, one))));
        VX[b] = f32(quot(nx, VMODUL)), VY[b] = f32(quot(ny, VMODUL));
        VZ[b] = f32(quot(one, VMODUL));

        const v4 XP = f32(sub(x, k.XELEM)), YP = f32(sub(y, k.YELEM)), ZP = f32(sub(z, k.ZELEM));
        const v4 XPP = XP;
        const v4 YPP = f32(sub(mul(YP, k.COSAZI), mul(ZP, k.SINAZI)));
        const v4 ZPP = f32(add(mul(YP, k.SINAZI), mul(ZP, k.COSAZI)));
        const v4 XFTIL = f32(sub(mul(XPP, k.COSELE), mul(ZPP, k.SINELE)));
        const v4 YFTIL = YPP;
        const v4 ZFTIL = f32(add(mul(XPP, k.SINELE), mul(ZPP, k.COSELE)));
        const v4 xx = mul(XFTIL, XFTIL), yy = mul(YFTIL, YFTIL);
        const v4 r = f32(_mm256_sqrt_pd(add(add(xx, yy), mul(ZFTIL, ZFTIL))));
        RF[b] = r;
        COSTF[b] = f32(quot(ZFTIL, r));
        const v4 ROF = f32(_mm256_sqrt_pd(add(xx, yy)));
        SINTF[b] = f32(quot(ROF, r));
        const v4 on_axis = _mm256_cmp_pd(ROF, set1(0.0001), _CMP_LT_OQ);
        SINPF[b] = pick(f32(quot(YFTIL, ROF)), zero, on_axis);
        COSPF[b] = pick(f32(quot(XFTIL, ROF)), one, on_axis);
    }
    // The feed's angles; acos outside [-1, 1] is reported by the scalar path.
    for (int b = 0; b < nb; ++b) {
        const v4 acos_domain = _mm256_and_pd(_mm256_cmp_pd(COSTF[b], set1(-1), _CMP_GE_OQ),
                                             _mm256_cmp_pd(COSTF[b], one, _CMP_LE_OQ));
        fine[b] = acos_domain;
        THETAF[b] = f32(Sleef_acosd4_u10avx2(pick(zero, COSTF[b], acos_domain)));
    }
    for (int b = 0; b < nb; ++b)
        PHIF[b] = f32(Sleef_atan2d4_u10avx2(SINPF[b], COSPF[b]));
    // RCFEED: the phase, the angle from the polarisation, the powers of cos θ.
    for (int b = 0; b < nb; ++b) {
        const exact_sincos::SinCos sc = exact_sincos::sincos(mul(set1(-TWOPI), RF[b]));
        sph[b] = sc.sin, cph[b] = sc.cos;
    }
    for (int b = 0; b < nb; ++b) {
        const exact_sincos::SinCos sc = exact_sincos::sincos(sub(PHIF[b], k.PHIPOL));
        sdphi[b] = sc.sin, cdphi[b] = sc.cos;
    }
    for (int b = 0; b < nb; ++b) {
        back[b] = _mm256_or_pd(_mm256_cmp_pd(THETAF[b], set1(-PIO2), _CMP_LT_OQ),
                               _mm256_cmp_pd(THETAF[b], set1(PIO2), _CMP_GT_OQ));
        pw_e[b] = Sleef_cosd4_u10avx2(pick(THETAF[b], zero, back[b]));
    }
    for (int b = 0; b < nb; ++b) {
        const v4 base = pick(pw_e[b], one, back[b]);
        const v4 pow_domain = _mm256_cmp_pd(base, set1(pow_least_base), _CMP_GE_OQ);
        fine[b] = _mm256_and_pd(fine[b], pow_domain);
        pw_e[b] = pick(one, base, pow_domain); // the safe base, then its power
    }
    if (k.same_power) {
        for (int b = 0; b < nb; ++b)
            pw_h[b] = pw_e[b] = Sleef_powd4_u10avx2(pw_e[b], k.E);
    } else {
        for (int b = 0; b < nb; ++b) {
            pw_h[b] = Sleef_powd4_u10avx2(pw_e[b], k.H);
            pw_e[b] = Sleef_powd4_u10avx2(pw_e[b], k.E);
        }
    }

    // The fields, the current and the power flux.
    for (int b = 0; b < nb; ++b) {
        const int IPT = first + 4 * b;
        const int m = n - 4 * b < 4 ? n - 4 * b : 4;
        const v4 pow_fine =
            _mm256_and_pd(_mm256_cmp_pd(pw_e[b], set1(pow_least_result), _CMP_GE_OQ),
                          _mm256_cmp_pd(pw_h[b], set1(pow_least_result), _CMP_GE_OQ));
        const cv4 EXP{quot(cph[b], RF[b]), quot(sph[b], RF[b])};
        cv4 ETHETF = (EXP * pw_e[b]) * cdphi[b];
        cv4 EPHIF = (cv4{neg(EXP.re), neg(EXP.im)} * pw_h[b]) * sdphi[b];
        ETHETF = {pick(ETHETF.re, zero, back[b]), pick(ETHETF.im, zero, back[b])};
        EPHIF = {pick(EPHIF.re, zero, back[b]), pick(EPHIF.im, zero, back[b])};
        const v4 eta = set1(ETA);
        const cv4 HTHETF{quot(neg(EPHIF.re), eta), quot(neg(EPHIF.im), eta)};
        const cv4 HPHIF{quot(ETHETF.re, eta), quot(ETHETF.im, eta)};

        const v4 cost = COSTF[b], sint = SINTF[b], sinp = SINPF[b], cosp = COSPF[b];
        const v4 COTSIP = f32(mul(cost, sinp));
        const v4 COTCOP = f32(mul(cost, cosp));
        const v4 SIPSEL = f32(mul(sinp, k.SINELE));
        const v4 CCSSC = f32(add(mul(COTCOP, k.SINELE), mul(sint, k.COSELE)));
        const v4 TFXH = f32(sub(mul(COTCOP, k.COSELE), mul(sint, k.SINELE)));
        const v4 TFYH = f32(add(mul(neg(CCSSC), k.SINAZI), mul(COTSIP, k.COSAZI)));
        const v4 TFZH = f32(sub(mul(neg(CCSSC), k.COSAZI), mul(COTSIP, k.SINAZI)));
        const v4 PFXH = f32(mul(neg(sinp), k.COSELE));
        const v4 PFYH = f32(add(mul(cosp, k.COSAZI), mul(SIPSEL, k.SINAZI)));
        const v4 PFZH = f32(add(mul(neg(cosp), k.SINAZI), mul(SIPSEL, k.COSAZI)));
        const cv4 EX = ETHETF * TFXH + EPHIF * PFXH;
        const cv4 EY = ETHETF * TFYH + EPHIF * PFYH;
        const cv4 EZ = ETHETF * TFZH + EPHIF * PFZH;
        const cv4 HX = HTHETF * TFXH + HPHIF * PFXH;
        const cv4 HY = HTHETF * TFYH + HPHIF * PFYH;
        const cv4 HZ = HTHETF * TFZH + HPHIF * PFZH;

        // The rest of the initialising point, as vintgd_initialise_point.
        const v4 two = set1(2);
        const cv4 CVNSX{VX[b], zero}, CVNSY{VY[b], zero}, CVNSZ{VZ[b], zero};
        cv4 JX, JY, JZ;
        CCRSPR(CVNSX * two, CVNSY * two, CVNSZ * two, HX, HY, HZ, JX, JY, JZ);
        const v4 dot = f32(add(add(mul(VX[b], zero), mul(VY[b], zero)), mul(VZ[b], one)));
        const v4 TEMP = pick(neg(dot), dot, _mm256_cmp_pd(dot, zero, _CMP_GT_OQ)); // fabs
        const v4 PROFAC = f32(quot(one, TEMP));
        cv4 SPOYNX, SPOYNY, SPOYNZ;
        CCRSPR(EX, EY, EZ, conj(HX), conj(HY), conj(HZ), SPOYNX, SPOYNY, SPOYNZ);
        const v4 half = set1(0.5); // z / 2, exactly
        SPOYNX = SPOYNX * half;
        SPOYNY = SPOYNY * half;
        SPOYNZ = SPOYNZ * half;
        const v4 CTEMP =
            neg(add(add((SPOYNX * CVNSX).re, (SPOYNY * CVNSY).re), (SPOYNZ * CVNSZ).re));
        const v4 DP = f32(quot(CTEMP, TEMP));

        store(s.X + IPT, X[b], m);
        store(s.Y + IPT, Y[b], m);
        store(s.Z + IPT, Z[b], m);
        store(s.XD + IPT, X[b], m);
        store(s.YD + IPT, Y[b], m);
        store(s.ZD + IPT, Z[b], m);
        store(s.VJSX + IPT, JX, m);
        store(s.VJSY + IPT, JY, m);
        store(s.VJSZ + IPT, JZ, m);
        store(s.JXR + IPT, JX.re, m), store(s.JXI + IPT, JX.im, m);
        store(s.JYR + IPT, JY.re, m), store(s.JYI + IPT, JY.im, m);
        store(s.JZR + IPT, JZ.re, m), store(s.JZI + IPT, JZ.im, m);
        store(s.PROFAC + IPT, PROFAC, m);
        // J odd (j even) has weight 2; blocks start at even j.
        store(s.WPROFAC + IPT, mul(PROFAC, _mm256_setr_pd(2, 4, 2, 4)), m);
        store(s.DP + IPT, DP, m);

        v4 bad = zero;
        for (v4 x : {X[b], Y[b], Z[b], JX.re, JX.im, JY.re, JY.im, JZ.re, JZ.im, PROFAC, DP})
            bad = unfinite(bad, x);
        const v4 all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        const v4 again = _mm256_or_pd(_mm256_cmp_pd(bad, bad, _CMP_UNORD_Q),
                                      _mm256_andnot_pd(_mm256_and_pd(fine[b], pow_fine), all));
        redo[b] = _mm256_movemask_pd(again) & ((1 << m) - 1);
    }
}

// The direction values of a further pass, broadcast.
struct DirectionConstants {
    v4 rx, ry, rz, twopi, a, b, c, nsp, cp;
};

// Lanes of the phase p below 15 or not below 2.6e7 (NaN among them), added to other: a
// block with such a lane may need more than medium_short.
inline v4 other_range(v4 other, v4 p) {
    const v4 a = _mm256_andnot_pd(set1(-0.0), p);
    return _mm256_or_pd(other, _mm256_or_pd(_mm256_cmp_pd(a, set1(15), _CMP_LT_OQ),
                                            _mm256_cmp_pd(a, set1(2.6e7), _CMP_NLT_UQ)));
}

// SLEEF's sine and cosine of the phases p[0 ... n − 1] (n a multiple of 4) into sinph and
// cosph (which may be p); other: other_range over the phases. Where every block suits
// medium_short, the loop has no test.
void sines_and_cosines(const double* p, int n, v4 other, double* sinph, double* cosph) {
    using namespace exact_sincos;
    if (_mm256_movemask_pd(other) == 0 && transcribed()) {
        for (int k = 0; k < n; k += 4) {
            const SinCos sc = medium_short(_mm256_loadu_pd(p + k));
            _mm256_storeu_pd(sinph + k, sc.sin), _mm256_storeu_pd(cosph + k, sc.cos);
        }
        return;
    }
    for (int k = 0; k < n; k += 4) {
        const SinCos sc = exact_sincos::sincos(_mm256_loadu_pd(p + k));
        _mm256_storeu_pd(sinph + k, sc.sin), _mm256_storeu_pd(cosph + k, sc.cos);
    }
}

// The phase factors of points lo ... hi − 1 into COSPH, SINPH (and up to three entries
// past hi, which the arrays' tail holds): DOTPRO in double rounded to float, then the
// phase in double.
void phase_factors(EngineState& s, const DirectionConstants& d, int lo, int hi) {
    // The phases first, in a loop of their own: their chains of dependent operations then
    // overlap.
    alignas(32) double phase[IPTMAX + 1 + vector_tail];
    v4 other = _mm256_setzero_pd();
    for (int IPT = lo; IPT < hi; IPT += 4) {
        const v4 x = _mm256_loadu_pd(s.XD + IPT), y = _mm256_loadu_pd(s.YD + IPT),
                 z = _mm256_loadu_pd(s.ZD + IPT);
        const v4 dot = add(add(mul(x, d.rx), mul(y, d.ry)), mul(z, d.rz));
        const v4 p = mul(d.twopi, f32(dot));
        other = other_range(other, p);
        _mm256_store_pd(phase + (IPT - lo), p);
    }
    sines_and_cosines(phase, (hi - lo + 3) / 4 * 4, other, s.SINPH + lo, s.COSPH + lo);
}

// The projections of points IPT ... IPT + m − 1, added in order to acc (lanes: sum1.re,
// sum1.im, sum2.re, sum2.im).
template <WeightOrder order>
inline void sum_block(const EngineState& s, const DirectionConstants& d, int IPT, int m, v4& acc) {
    const v4 cosph = _mm256_loadu_pd(s.COSPH + IPT), sinph = _mm256_loadu_pd(s.SINPH + IPT);
    const v4 Xr = _mm256_loadu_pd(s.JXR + IPT), Xi = _mm256_loadu_pd(s.JXI + IPT);
    const v4 Yr = _mm256_loadu_pd(s.JYR + IPT), Yi = _mm256_loadu_pd(s.JYI + IPT);
    const v4 Zr = _mm256_loadu_pd(s.JZR + IPT), Zi = _mm256_loadu_pd(s.JZI + IPT);
    const v4 Tr = sub(add(mul(Xr, d.a), mul(Yr, d.b)), mul(Zr, d.c));
    const v4 Ti = sub(add(mul(Xi, d.a), mul(Yi, d.b)), mul(Zi, d.c));
    // −x·s is x·(−s), exactly.
    const v4 Pr = add(mul(Xr, d.nsp), mul(Yr, d.cp));
    const v4 Pi = add(mul(Xi, d.nsp), mul(Yi, d.cp));
    const v4 p = order == WeightOrder::folded ? _mm256_loadu_pd(s.WPROFAC + IPT)
                                              : _mm256_cvtps_pd(_mm_loadu_ps(s.PROFAC + IPT));
    const v4 Er = mul(cosph, p), Ei = mul(sinph, p);
    v4 D1r = sub(mul(Tr, Er), mul(Ti, Ei));
    v4 D1i = add(mul(Tr, Ei), mul(Ti, Er));
    v4 D2r = sub(mul(Pr, Er), mul(Pi, Ei));
    v4 D2i = add(mul(Pr, Ei), mul(Pi, Er));
    if (order == WeightOrder::weight_after) {
        const v4 w = _mm256_setr_pd(2, 4, 2, 4);
        D1r = mul(D1r, w), D1i = mul(D1i, w), D2r = mul(D2r, w), D2i = mul(D2i, w);
    }
    // Transpose to one vector per point, then add the points in order.
    const v4 t0 = _mm256_unpacklo_pd(D1r, D1i); // p0 | p2
    const v4 t1 = _mm256_unpackhi_pd(D1r, D1i); // p1 | p3
    const v4 t2 = _mm256_unpacklo_pd(D2r, D2i);
    const v4 t3 = _mm256_unpackhi_pd(D2r, D2i);
    acc = add(acc, _mm256_permute2f128_pd(t0, t2, 0x20));
    if (m > 1) acc = add(acc, _mm256_permute2f128_pd(t1, t3, 0x20));
    if (m > 2) acc = add(acc, _mm256_permute2f128_pd(t0, t2, 0x31));
    if (m > 3) acc = add(acc, _mm256_permute2f128_pd(t1, t3, 0x31));
}

// Whether every lane of v is finite.
bool finite(v4 v) {
    const v4 d = sub(v, v);
    return _mm256_movemask_pd(_mm256_cmp_pd(d, d, _CMP_UNORD_Q)) == 0;
}

template <WeightOrder order>
void sums(EngineState& s, const Circle* circles, int n, complex* sum1, complex* sum2, bool* redo) {
    constexpr float TWOPI = constants::two_pi_f;
    const Direction dir = direction_values(s);
    const DirectionConstants d{set1(s.RHATX),  set1(s.RHATY),      set1(s.RHATZ),
                               set1(TWOPI),    set1(dir.COSTCOSP), set1(dir.COSTSINP),
                               set1(dir.SINT), set1(-dir.SINP),    set1(dir.COSP)};
    const TrapsMasked masked;
    // The batch's circles follow one another in the numbering.
    int hi = circles[0].first;
    for (int i = 0; i < n; ++i)
        if (circles[i].count > 0) hi = circles[i].first + circles[i].count;
    phase_factors(s, d, circles[0].first, hi);
    for (int i = 0; i < n; ++i) {
        const Circle& c = circles[i];
        v4 acc = _mm256_setzero_pd();
        int k = 0;
        // Lanes past the circle read entries that are not added (the arrays have a tail).
        for (; k + 4 <= c.count; k += 4)
            sum_block<order>(s, d, c.first + k, 4, acc);
        if (k < c.count) sum_block<order>(s, d, c.first + k, c.count - k, acc);
        alignas(32) double out[4];
        _mm256_store_pd(out, acc);
        sum1[i] = complex(out[0], out[1]);
        sum2[i] = complex(out[2], out[3]);
        redo[i] = !finite(acc);
    }
}

// The lanes' bounds: step 0 and the step after each circle's last point, in order, with
// the lanes whose sums go on at each; and each circle's lane and bound.
void set_lane_bounds(EngineState& s, const Circle* circles, const int* order, int m,
                     const int* start, const int* lane) {
    int* bound = s.lane_bound;
    int nb = 0;
    bound[nb++] = 0;
    for (int k = 0; k < m; ++k)
        bound[nb++] = start[k] + circles[order[k]].count;
    std::sort(bound, bound + nb);
    nb = int(std::unique(bound, bound + nb) - bound);
    for (int j = 0; j < nb; ++j)
        std::fill(s.lane_bound_keep[j], s.lane_bound_keep[j] + 4, ~0ull);
    for (int k = 0; k < m; ++k) {
        const int i = order[k], l = lane[k];
        s.lane_bound_keep[std::lower_bound(bound, bound + nb, start[k]) - bound][l] = 0;
        s.circle_lane[i] = l;
        s.circle_bound[i] =
            int(std::lower_bound(bound, bound + nb, start[k] + circles[i].count) - bound);
    }
}

// Deals the batch's circles of points to the four lanes, the longest first, each to the
// lane with the fewest steps so far, and copies the caches into the lanes; a lane's
// entries past its last circle are zero. False, and nothing kept, when the longest lane
// would exceed the lanes' capacity or a weighted PROFAC is past the float range.
bool deal_lanes(EngineState& s, const Circle* circles, int n) {
    int order[EngineState::grid_circles_max];
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (circles[i].count > 0) order[m++] = i;
    // Longest first; equal counts keep their order.
    for (int a = 1; a < m; ++a)
        for (int b = a; b > 0 && circles[order[b]].count > circles[order[b - 1]].count; --b)
            std::swap(order[b], order[b - 1]);
    int load[4] = {0, 0, 0, 0}, start[EngineState::grid_circles_max],
        lane[EngineState::grid_circles_max];
    for (int k = 0; k < m; ++k) {
        int l = 0;
        for (int q = 1; q < 4; ++q)
            if (load[q] < load[l]) l = q;
        lane[k] = l, start[k] = load[l];
        load[l] += circles[order[k]].count;
    }
    const int steps = std::max(std::max(load[0], load[1]), std::max(load[2], load[3]));
    if (steps > EngineState::lane_steps_max) return false;
    for (int k = 0; k < m; ++k) {
        const Circle& c = circles[order[k]];
        for (int IPT = c.first; IPT < c.first + c.count; ++IPT)
            if (!(std::fabs(s.WPROFAC[IPT]) <= 3.4028234663852886e38)) return false;
    }

    s.lanes_n = n, s.lanes_steps = steps;
    for (int i = 0; i < n; ++i)
        s.lanes_first[i] = circles[i].first, s.lanes_count[i] = circles[i].count;
    std::memset(static_cast<void*>(s.lane_step), 0, sizeof(EngineState::LaneStep) * steps);
    for (int k = 0; k < m; ++k) {
        const Circle& c = circles[order[k]];
        const int l = lane[k];
        for (int J = 0; J < c.count; ++J) {
            EngineState::LaneStep& e = s.lane_step[start[k] + J];
            const int IPT = c.first + J;
            e.XR[l] = s.JXR[IPT], e.XI[l] = s.JXI[IPT];
            e.YR[l] = s.JYR[IPT], e.YI[l] = s.JYI[IPT];
            e.ZR[l] = s.JZR[IPT], e.ZI[l] = s.JZI[IPT];
            e.X[l] = s.X[IPT], e.Y[l] = s.Y[IPT], e.Z[l] = s.Z[IPT];
            e.W[l] = static_cast<float>(s.WPROFAC[IPT]); // PROFAC·2 or PROFAC·4: exact
        }
    }
    set_lane_bounds(s, circles, order, m, start, lane);
    s.lanes_known = true;
    s.lane_phi_known = false;
    return true;
}

bool lanes_hold(const EngineState& s, const Circle* circles, int n) {
    if (!s.lanes_known || s.lanes_n != n) return false;
    for (int i = 0; i < n; ++i)
        if (s.lanes_first[i] != circles[i].first || s.lanes_count[i] != circles[i].count)
            return false;
    return true;
}

// The φ part of the lanes' currents, X·(−sin φ) + Y·cos φ, kept while the cut's φ stays.
// −x·s is x·(−s), exactly.
void refresh_lane_phi_parts(EngineState& s, const DirectionConstants& d) {
    if (s.lane_phi_known &&
        std::bit_cast<std::uint32_t>(s.SINP) == std::bit_cast<std::uint32_t>(s.lane_sinp) &&
        std::bit_cast<std::uint32_t>(s.COSP) == std::bit_cast<std::uint32_t>(s.lane_cosp))
        return;
    for (int t = 0; t < s.lanes_steps; ++t) {
        EngineState::LaneStep& e = s.lane_step[t];
        _mm256_store_pd(e.PR,
                        add(mul(_mm256_load_pd(e.XR), d.nsp), mul(_mm256_load_pd(e.YR), d.cp)));
        _mm256_store_pd(e.PI,
                        add(mul(_mm256_load_pd(e.XI), d.nsp), mul(_mm256_load_pd(e.YI), d.cp)));
    }
    s.lane_sinp = s.SINP, s.lane_cosp = s.COSP, s.lane_phi_known = true;
}

// The four lanes' running sums: sum1.re, sum1.im, sum2.re, sum2.im.
struct LaneSums {
    v4 s1r, s1i, s2r, s2i;
};

// Steps t0 ... t1 − 1 of the lanes added to the sums, each lane in step order; the phase
// factors of step t are cosph, sinph[4·(t − t0) ...].
inline void add_lane_steps(const EngineState& s, const DirectionConstants& d, int t0, int t1,
                           const double* cosph, const double* sinph, LaneSums& a) {
    for (int t = t0; t < t1; ++t) {
        const EngineState::LaneStep& e = s.lane_step[t];
        const v4 Xr = _mm256_load_pd(e.XR), Xi = _mm256_load_pd(e.XI);
        const v4 Yr = _mm256_load_pd(e.YR), Yi = _mm256_load_pd(e.YI);
        const v4 Zr = _mm256_load_pd(e.ZR), Zi = _mm256_load_pd(e.ZI);
        const v4 Tr = sub(add(mul(Xr, d.a), mul(Yr, d.b)), mul(Zr, d.c));
        const v4 Ti = sub(add(mul(Xi, d.a), mul(Yi, d.b)), mul(Zi, d.c));
        const v4 Pr = _mm256_load_pd(e.PR), Pi = _mm256_load_pd(e.PI);
        const v4 p = _mm256_cvtps_pd(_mm_load_ps(e.W));
        const v4 Er = mul(_mm256_load_pd(cosph + 4 * (t - t0)), p);
        const v4 Ei = mul(_mm256_load_pd(sinph + 4 * (t - t0)), p);
        a.s1r = add(a.s1r, sub(mul(Tr, Er), mul(Ti, Ei)));
        a.s1i = add(a.s1i, add(mul(Tr, Ei), mul(Ti, Er)));
        a.s2r = add(a.s2r, sub(mul(Pr, Er), mul(Pi, Ei)));
        a.s2i = add(a.s2i, add(mul(Pr, Ei), mul(Pi, Er)));
    }
}

// The phase factors of steps t0 ... t1 − 1 into cosph, sinph: DOTPRO in double rounded
// to float, then the phase in double, then SLEEF's sine and cosine (exact_sincos). The
// phases come first, in a loop of their own, so that their chains of dependent
// operations overlap.
void lane_phase_factors(const EngineState& s, const DirectionConstants& d, int t0, int t1,
                        double* cosph, double* sinph) {
    v4 other = _mm256_setzero_pd();
    for (int t = t0; t < t1; ++t) {
        const EngineState::LaneStep& e = s.lane_step[t];
        const v4 x = _mm256_cvtps_pd(_mm_load_ps(e.X)), y = _mm256_cvtps_pd(_mm_load_ps(e.Y)),
                 z = _mm256_cvtps_pd(_mm_load_ps(e.Z));
        const v4 dot = add(add(mul(x, d.rx), mul(y, d.ry)), mul(z, d.rz));
        const v4 p = mul(d.twopi, f32(dot));
        other = other_range(other, p);
        _mm256_store_pd(cosph + 4 * (t - t0), p);
    }
    sines_and_cosines(cosph, 4 * (t1 - t0), other, sinph, cosph);
}

// Each circle's two sums, from its lane at the bound after its last point, and whether
// they are finite.
void read_lane_sums(const EngineState& s, const Circle* circles, int n, const LaneSums* at,
                    complex* sum1, complex* sum2, bool* redo) {
    for (int i = 0; i < n; ++i) {
        if (circles[i].count <= 0) {
            sum1[i] = sum2[i] = complex(0, 0), redo[i] = false;
            continue;
        }
        const LaneSums& a = at[s.circle_bound[i]];
        alignas(32) double r1[4], i1[4], r2[4], i2[4];
        _mm256_store_pd(r1, a.s1r), _mm256_store_pd(i1, a.s1i);
        _mm256_store_pd(r2, a.s2r), _mm256_store_pd(i2, a.s2i);
        const int l = s.circle_lane[i];
        sum1[i] = complex(r1[l], i1[l]);
        sum2[i] = complex(r2[l], i2[l]);
        const double all = r1[l] - r1[l] + i1[l] - i1[l] + r2[l] - r2[l] + i2[l] - i2[l];
        redo[i] = !std::isfinite(all);
    }
}

// A further pass over the lanes, in chunks of steps whose phase factors stay in the
// first-level cache: the phases, their sines and cosines, then the projections, each
// step's four into the four circles' sums. At each bound the sums are kept, then the
// lanes whose circle begins there start again from 0.
void lane_sums(EngineState& s, const Circle* circles, int n, complex* sum1, complex* sum2,
               bool* redo) {
    constexpr float TWOPI = constants::two_pi_f;
    constexpr int chunk = 32;
    const Direction dir = direction_values(s);
    const DirectionConstants d{set1(s.RHATX),  set1(s.RHATY),      set1(s.RHATZ),
                               set1(TWOPI),    set1(dir.COSTCOSP), set1(dir.COSTSINP),
                               set1(dir.SINT), set1(-dir.SINP),    set1(dir.COSP)};
    const TrapsMasked masked;
    refresh_lane_phi_parts(s, d);
    alignas(32) double cosph[4 * chunk], sinph[4 * chunk];
    LaneSums at[EngineState::grid_circles_max + 1];
    const v4 zero = _mm256_setzero_pd();
    LaneSums a{zero, zero, zero, zero};
    int b = 0;
    for (int c0 = 0; c0 < s.lanes_steps; c0 += chunk) {
        const int c1 = std::min(s.lanes_steps, c0 + chunk);
        lane_phase_factors(s, d, c0, c1, cosph, sinph);
        for (int t = c0; t < c1;) {
            if (s.lane_bound[b] == t) {
                at[b] = a;
                const v4 keep =
                    _mm256_load_pd(reinterpret_cast<const double*>(s.lane_bound_keep[b]));
                a = {_mm256_and_pd(a.s1r, keep), _mm256_and_pd(a.s1i, keep),
                     _mm256_and_pd(a.s2r, keep), _mm256_and_pd(a.s2i, keep)};
                ++b;
            }
            const int t1 = std::min(c1, s.lane_bound[b]);
            add_lane_steps(s, d, t, t1, cosph + 4 * (t - c0), sinph + 4 * (t - c0), a);
            t = t1;
        }
    }
    at[b] = a; // the last bound, lanes_steps
    read_lane_sums(s, circles, n, at, sum1, sum2, redo);
}

} // namespace

int inline_sincos_mismatches(const double* d, int n) {
    int count = 0;
    for (int k = 0; k + 4 <= n; k += 4) {
        const __m256d x = _mm256_loadu_pd(d + k);
        const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(x);
        const exact_sincos::SinCos m = exact_sincos::sincos(x);
        count += 4 - __builtin_popcount(exact_sincos::same_lanes(r, m));
    }
    return count;
}

void initialise_circles_avx2(EngineState& s, const Circle* circles, int n) {
    if (!vector_initialisation_suits(s, circles, n))
        return initialise_circles_scalar(s, circles, n);
    // The feed's turn, the same for every point.
    const float SINAZI = static_cast<float>(std::sin(-double(s.AZIMUT)));
    const float COSAZI = static_cast<float>(std::cos(-double(s.AZIMUT)));
    const float SINELE = static_cast<float>(std::sin(double(s.ELEVAT)));
    const float COSELE = static_cast<float>(std::cos(double(s.ELEVAT)));
    const InitConstants k{set1(s.D0),   set1(s.F),      set1(s.XELEM), set1(s.YELEM), set1(s.ZELEM),
                          set1(SINAZI), set1(COSAZI),   set1(SINELE),  set1(COSELE),  set1(s.E),
                          set1(s.H),    set1(s.PHIPOL), s.H == s.E};
    // Points the scalar path does again, by point number.
    int redo[IPTMAX + 1];
    int redo_J[IPTMAX + 1];
    int redo_circle[IPTMAX + 1];
    int redone = 0;
    {
        const TrapsMasked masked;
        for (int i = 0; i < n; ++i) {
            const Circle& c = circles[i];
            for (int j = 0; j < c.count; j += 4 * chunk_blocks) {
                const int m = c.count - j < 4 * chunk_blocks ? c.count - j : 4 * chunk_blocks;
                int lanes[chunk_blocks];
                initialise_chunk(s, k, c, c.first + j, j, m, lanes);
                for (int b = 0; b < (m + 3) / 4; ++b) {
                    while (lanes[b] != 0) {
                        const int l = __builtin_ctz(unsigned(lanes[b]));
                        lanes[b] &= lanes[b] - 1;
                        redo[redone] = c.first + j + 4 * b + l;
                        redo_J[redone] = j + 4 * b + l + 1;
                        redo_circle[redone++] = i;
                    }
                }
            }
        }
    }
    for (int r = 0; r < redone; ++r) {
        const Circle& c = circles[redo_circle[r]];
        const int IPT = redo[r], J = redo_J[r];
        const float PHII = static_cast<float>(double(J - 1) * c.HPHI);
        vintgd_initialise_point(s, IPT, c.RI, PHII, s.DP[IPT]);
        fill_vector_caches(s, IPT, J);
    }
}

void circle_sums_avx2(EngineState& s, const Circle* circles, int n, WeightOrder order,
                      complex* sum1, complex* sum2) {
    for (int i = 0; i < n; ++i) {
        const Circle& c = circles[i];
        if (c.count > 0 && (c.first < 1 || c.first + c.count - 1 > IPTMAX))
            vintgd_dimensions_exceeded();
    }
    bool redo[64];
    for (int i0 = 0; i0 < n; i0 += 64) {
        const int m = n - i0 < 64 ? n - i0 : 64;
        if (order == WeightOrder::folded && m == n &&
            (lanes_hold(s, circles, n) || deal_lanes(s, circles, n)))
            lane_sums(s, circles, n, sum1, sum2, redo);
        else if (order == WeightOrder::folded)
            sums<WeightOrder::folded>(s, circles + i0, m, sum1 + i0, sum2 + i0, redo);
        else
            sums<WeightOrder::weight_after>(s, circles + i0, m, sum1 + i0, sum2 + i0, redo);
        for (int i = 0; i < m; ++i)
            if (redo[i]) circle_sums_scalar(s, circles[i0 + i], order, sum1[i0 + i], sum2[i0 + i]);
    }
}

} // namespace pattern::detail
