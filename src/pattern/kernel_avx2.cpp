// The kernel's circle loops on AVX2, with SLEEF's 1-ulp vector functions, written on the
// vector types of numeric/simd_avx2.h. Compiled with the vector flags (-mavx2 -mfma
// -ffp-contract=off): every product, quotient and sum is rounded as in the scalar path
// (no fused multiply-add, every float store rounded where the scalar path rounds it), and
// the sums run in the scalar path's order, so the vector path differs from the scalar
// one only by the elementary functions' last bits. The sine and cosine are SLEEF's own,
// transcribed inline (exact_sincos below, with SLEEF's fused multiply-adds written out),
// which gives the library's results bit for bit.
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
#include <sleef.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "numeric/arithmetic_traps.h"
#include "numeric/constants.h"
#include "numeric/simd_avx2.h"
#include "pattern/kernel.h"

namespace pattern::detail {

namespace {

using simd::f64x4;
using simd::i64x4;
using simd::m64x4;
using v4 = f64x4;

class TrapsMasked {
  public:
    TrapsMasked() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | mxcsr_mask_bits); }
    ~TrapsMasked() { _mm_setcsr(saved_); }
    TrapsMasked(const TrapsMasked&) = delete;
    TrapsMasked& operator=(const TrapsMasked&) = delete;

  private:
    unsigned saved_;
};

// The engine's complex numbers, four at a time, with its products: each part a product
// rounded, then a sum rounded (pattern/complex.h).
struct cv4 {
    v4 re, im;
};
inline cv4 operator+(cv4 a, cv4 b) {
    return {a.re + b.re, a.im + b.im};
}
inline cv4 operator-(cv4 a, cv4 b) {
    return {a.re - b.re, a.im - b.im};
}
inline cv4 operator*(cv4 a, cv4 b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline cv4 operator*(cv4 z, v4 r) {
    return {z.re * r, z.im * r};
}
inline cv4 conj(cv4 z) {
    return {z.re, -z.im};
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

// SLEEF 3.5.1's constants (src/libm/misc.h and xsincos_u1 in src/libm/sleefsimddp.c),
// each as the double the library uses. π/2 is split as the library splits π: in two
// parts (PI_A2, PI_B2) for the small reduction and in four (PI_A, PI_B, PI_C, PI_D) for
// the medium one, here halved and negated as the reductions subtract them.
constexpr double two_over_pi = 0.6366197723675814;              // M_2_PI
constexpr double two_over_pi_over_2_24 = 3.794549538895973e-08; // M_2_PI / 2^24
constexpr double two_24 = 16777216.0;                           // 2^24
constexpr double minus_half_pi_a2 = -1.5707963267948966;        // −PI_A2 / 2
constexpr double minus_half_pi_b2 = -6.123233995736766e-17;     // −PI_B2 / 2
constexpr double minus_half_pi_a = -1.5707963109016418;         // −PI_A / 2
constexpr double minus_half_pi_b = -1.5893254712295857e-08;     // −PI_B / 2
constexpr double minus_half_pi_c = -6.123233932053594e-17;      // −PI_C / 2
constexpr double minus_half_pi_d = -6.36831716351095e-25;       // −PI_D / 2
constexpr double small_limit = 15;    // TRIGRANGEMAX2: the small reduction below it
constexpr double medium_limit = 1e14; // TRIGRANGEMAX: the medium reduction below it
// Below 2^24·π/2 ≈ 2.635e7, q's high part, trunc(d·(2/π)/2^24)·2^24, is 0: the bound of
// medium_short (ours, not the library's).
constexpr double short_limit = 2.6e7;
// 1.5·2^52: a whole number q (|q| < 2^51) plus it is exact and holds q in its low bits.
constexpr double round_shift = 6755399441055744.0;

struct SinCos {
    v4 sin, cos;
};

// The double-double sum (hi, lo) + y, with y's rounding error kept (SLEEF's ddadd2).
inline void add2(v4& hi, v4& lo, v4 y) {
    const v4 s = hi + y;
    const v4 v = s - hi;
    const v4 w = (hi - (s - v)) + (y - v);
    lo = lo + w;
    hi = s;
}

// The sine and cosine of d from its reduction hi + lo = d − q·π/2, q = dq (|dq| < 2^51):
// the library's results, its quadrant taken from dq rather than from dq converted to int.
// minus_zero: whether some d may be −0.
template <bool minus_zero = true> inline SinCos from_reduced(v4 d, v4 hi, v4 lo, v4 dq) {
    using simd::fma;
    const v4 hl = hi * lo;
    const v4 s = fma(hi, hi, hl + hl);
    // The sine's polynomial (SLEEF's coefficients).
    v4 u = fma(s, 1.5893830728322895e-10, -2.505069435025398e-08);
    u = fma(s, u, 2.7557313177684636e-06);
    u = fma(s, u, -0.00019841269827891177);
    u = fma(s, u, 0.008333333333319185);
    u = fma(s, u, -0.16666666666666613);
    const v4 t = (hi * s) * u;
    const v4 xs = hi + t;
    const v4 xl = lo + (t + (hi - xs));
    const i64x4 sign(static_cast<std::int64_t>(0x8000000000000000ull));
    v4 rx = xs + xl;
    // −0 keeps its sign.
    if (minus_zero) rx = select(bits_of(d) == sign, from_bits(sign), rx);

    // The cosine's polynomial (SLEEF's coefficients).
    u = fma(s, -1.1361535023909744e-11, 2.0875747120704006e-09);
    u = fma(s, u, -2.7557314402884755e-07);
    u = fma(s, u, 2.4801587289000185e-05);
    u = fma(s, u, -0.0013888888888871401);
    u = fma(s, u, 0.04166666666666655);
    u = fma(s, u, -0.5);
    const v4 p = s * u;
    const v4 pe = simd::fms(s, u, p);
    const v4 ys = p + 1.0;
    const v4 yl = pe + (p + (v4(1.0) - ys));
    const v4 ry = ys + yl;

    // q's bits from its double: dq + 1.5·2^52 is exact and holds q in its low bits.
    const i64x4 qbits = bits_of(dq + round_shift);
    const m64x4 odd = from_bits(qbits << 63).v;
    // Bit 1 of q, and of q + 1, as the sign.
    const i64x4 qs = (qbits << 62) & sign;
    const i64x4 qc = ((qbits + i64x4(1)) << 62) & sign;
    const v4 rs = select(odd, ry, rx), rc = select(odd, rx, ry);
    return {flip_sign(rs, qs), flip_sign(rc, qc)};
}

// Every |d| < 15: q = rint(d·2/π), reduced with π/2 in two parts.
inline SinCos small(v4 d) {
    const v4 dq = round_nearest(d * two_over_pi);
    const v4 u = fma(dq, minus_half_pi_a2, d);
    const v4 t = dq * minus_half_pi_b2;
    const v4 hi = u + t;
    const v4 lo = t + (u - hi);
    return from_reduced(d, hi, lo, dq);
}

// Every |d| < 1e14 (and some not below 15): q in a high part and a low part, reduced
// with π/2 in four parts in double-double.
inline SinCos medium(v4 d) {
    const v4 dqh = truncate(d * two_over_pi_over_2_24) * two_24;
    const v4 dql = round_nearest(d * two_over_pi - dqh);
    const v4 A = minus_half_pi_a, B = minus_half_pi_b, C = minus_half_pi_c;
    const v4 t = dql * A;
    const v4 u = fma(dqh, A, d);
    v4 hi = u + t;
    v4 lo = t + (u - hi);
    add2(hi, lo, dqh * B);
    add2(hi, lo, dql * B);
    add2(hi, lo, dqh * C);
    add2(hi, lo, dql * C);
    const v4 t3 = (dqh + dql) * minus_half_pi_d;
    const v4 s = hi + t3;
    lo = lo + (t3 + (hi - s));
    return from_reduced(d, s, lo, dql);
}

// medium(d) where every |d| lies in [15, 2.6e7): there q's high part is 0, and the
// steps adding it (±0) to the double-double leave every result as it was, so they are
// left out; and no d is −0.
inline SinCos medium_short(v4 d) {
    const v4 dql = round_nearest(d * two_over_pi);
    const v4 t = dql * minus_half_pi_a;
    v4 hi = d + t;
    v4 lo = t + (d - hi);
    add2(hi, lo, dql * minus_half_pi_b);
    add2(hi, lo, dql * minus_half_pi_c);
    const v4 t3 = dql * minus_half_pi_d;
    const v4 s = hi + t3;
    lo = lo + (t3 + (hi - s));
    return from_reduced<false>(d, s, lo, dql);
}

// The library's sine and cosine of d.
inline SinCos library(v4 d) {
    const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(d.v);
    return {r.x, r.y};
}

// The lanes (bits 0 to 3) whose sine and cosine are the library's to the bit.
inline int same_lanes(const SinCos& r, const SinCos& m) {
    return ((bits_of(r.sin) == bits_of(m.sin)) & (bits_of(r.cos) == bits_of(m.cos))).bits();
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
        const v4 d = v4::load_aligned(args + k);
        const SinCos r = library(d);
        const SinCos m = (abs(d) < small_limit).all() ? small(d) : medium(d);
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
inline Range range(v4 d) {
    const v4 a = abs(d);
    if (!transcribed()) return Range::library;
    const int below15 = (a < small_limit).bits();
    if (below15 == 15) return Range::small;
    if ((a < short_limit).all()) return below15 == 0 ? Range::short_medium : Range::medium;
    if ((a < medium_limit).all()) return Range::medium;
    return Range::library;
}

// Sleef_sincosd4_u10avx2(d), bit for bit.
inline SinCos sincos(v4 d) {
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
    return library(d);
}

} // namespace exact_sincos

// A double result stored in a float, as a double again.
inline v4 f32(v4 a) {
    return simd::round_to_float(a);
}

// Lanes that are NaN or infinite, accumulated: x − x is 0 only for finite x.
inline v4 unfinite(v4 acc, v4 x) {
    return acc + (x - x);
}

using simd::store_first;
inline void store_first(complex* p, cv4 z, int m) {
    double* d = &p->re;
    const v4 lo = interleave_even(z.re, z.im); // 0, 2
    const v4 hi = interleave_odd(z.re, z.im);  // 1, 3
    const v4 a = low_halves(lo, hi);
    const v4 b = high_halves(lo, hi);
    if (m == 4) {
        a.store(d);
        b.store(d + 4);
        return;
    }
    store_first(d, a, m >= 2 ? 4 : 2 * m);
    if (m > 2) store_first(d + 4, b, 2 * (m - 2));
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
    const v4 zero = v4::zero(), one = 1.0;
    const int nb = (n + 3) / 4;
    v4 X[chunk_blocks], Y[chunk_blocks], Z[chunk_blocks], VX[chunk_blocks], VY[chunk_blocks],
        VZ[chunk_blocks], RF[chunk_blocks], COSTF[chunk_blocks], SINTF[chunk_blocks],
        SINPF[chunk_blocks], COSPF[chunk_blocks], THETAF[chunk_blocks], PHIF[chunk_blocks],
        sph[chunk_blocks], cph[chunk_blocks], sdphi[chunk_blocks], cdphi[chunk_blocks],
        pw_e[chunk_blocks], pw_h[chunk_blocks];
    m64x4 fine[chunk_blocks], back[chunk_blocks];

    // The points and their sines and cosines.
    const v4 RI = c.RI, HPHI = c.HPHI;
    for (int b = 0; b < nb; ++b) {
        const v4 J1 = v4(j + 4 * b) + v4::lanes(0, 1, 2, 3); // J − 1, exact
        const exact_sincos::SinCos sc = exact_sincos::sincos(f32(J1 * HPHI));
        X[b] = f32(RI * sc.cos + k.D0);
        Y[b] = f32(RI * sc.sin);
    }
    // SURFCE, and the point in the feed's frame.
    for (int b = 0; b < nb; ++b) {
        const v4 x = X[b], y = Y[b];
        const v4 z = f32((x * x + y * y) / (k.F * 4.0) - k.F);
        Z[b] = z;
        const v4 nx = f32(-x / (k.F * 2.0));
        const v4 ny = f32(-y / (k.F * 2.0));
        const v4 VMODUL = f32(sqrt(nx * nx + ny * ny + one * one));
        VX[b] = f32(nx / VMODUL), VY[b] = f32(ny / VMODUL);
        VZ[b] = f32(one / VMODUL);

        const v4 XP = f32(x - k.XELEM), YP = f32(y - k.YELEM), ZP = f32(z - k.ZELEM);
        const v4 XPP = XP;
        const v4 YPP = f32(YP * k.COSAZI - ZP * k.SINAZI);
        const v4 ZPP = f32(YP * k.SINAZI + ZP * k.COSAZI);
        const v4 XFTIL = f32(XPP * k.COSELE - ZPP * k.SINELE);
        const v4 YFTIL = YPP;
        const v4 ZFTIL = f32(XPP * k.SINELE + ZPP * k.COSELE);
        const v4 xx = XFTIL * XFTIL, yy = YFTIL * YFTIL;
        const v4 r = f32(sqrt(xx + yy + ZFTIL * ZFTIL));
        RF[b] = r;
        COSTF[b] = f32(ZFTIL / r);
        const v4 ROF = f32(sqrt(xx + yy));
        SINTF[b] = f32(ROF / r);
        const m64x4 on_axis = ROF < 0.0001;
        SINPF[b] = select(on_axis, zero, f32(YFTIL / ROF));
        COSPF[b] = select(on_axis, one, f32(XFTIL / ROF));
    }
    // The feed's angles; acos outside [-1, 1] is reported by the scalar path.
    for (int b = 0; b < nb; ++b) {
        const m64x4 acos_domain = (COSTF[b] >= -1.0) & (COSTF[b] <= one);
        fine[b] = acos_domain;
        THETAF[b] = f32(Sleef_acosd4_u10avx2(select(acos_domain, COSTF[b], zero).v));
    }
    for (int b = 0; b < nb; ++b)
        PHIF[b] = f32(Sleef_atan2d4_u10avx2(SINPF[b].v, COSPF[b].v));
    // RCFEED: the phase, the angle from the polarisation, the powers of cos θ.
    for (int b = 0; b < nb; ++b) {
        const exact_sincos::SinCos sc = exact_sincos::sincos(v4(-TWOPI) * RF[b]);
        sph[b] = sc.sin, cph[b] = sc.cos;
    }
    for (int b = 0; b < nb; ++b) {
        const exact_sincos::SinCos sc = exact_sincos::sincos(PHIF[b] - k.PHIPOL);
        sdphi[b] = sc.sin, cdphi[b] = sc.cos;
    }
    for (int b = 0; b < nb; ++b) {
        back[b] = (THETAF[b] < -PIO2) | (THETAF[b] > PIO2);
        pw_e[b] = Sleef_cosd4_u10avx2(select(back[b], zero, THETAF[b]).v);
    }
    for (int b = 0; b < nb; ++b) {
        const v4 base = select(back[b], one, pw_e[b]);
        const m64x4 pow_domain = base >= pow_least_base;
        fine[b] = fine[b] & pow_domain;
        pw_e[b] = select(pow_domain, base, one); // the safe base, then its power
    }
    if (k.same_power) {
        for (int b = 0; b < nb; ++b)
            pw_h[b] = pw_e[b] = Sleef_powd4_u10avx2(pw_e[b].v, k.E.v);
    } else {
        for (int b = 0; b < nb; ++b) {
            pw_h[b] = Sleef_powd4_u10avx2(pw_e[b].v, k.H.v);
            pw_e[b] = Sleef_powd4_u10avx2(pw_e[b].v, k.E.v);
        }
    }

    // The fields, the current and the power flux.
    for (int b = 0; b < nb; ++b) {
        const int IPT = first + 4 * b;
        const int m = n - 4 * b < 4 ? n - 4 * b : 4;
        const m64x4 pow_fine = (pw_e[b] >= pow_least_result) & (pw_h[b] >= pow_least_result);
        const cv4 EXP{cph[b] / RF[b], sph[b] / RF[b]};
        cv4 ETHETF = (EXP * pw_e[b]) * cdphi[b];
        cv4 EPHIF = (cv4{-EXP.re, -EXP.im} * pw_h[b]) * sdphi[b];
        ETHETF = {select(back[b], zero, ETHETF.re), select(back[b], zero, ETHETF.im)};
        EPHIF = {select(back[b], zero, EPHIF.re), select(back[b], zero, EPHIF.im)};
        const v4 eta = ETA;
        const cv4 HTHETF{-EPHIF.re / eta, -EPHIF.im / eta};
        const cv4 HPHIF{ETHETF.re / eta, ETHETF.im / eta};

        const v4 cost = COSTF[b], sint = SINTF[b], sinp = SINPF[b], cosp = COSPF[b];
        const v4 COTSIP = f32(cost * sinp);
        const v4 COTCOP = f32(cost * cosp);
        const v4 SIPSEL = f32(sinp * k.SINELE);
        const v4 CCSSC = f32(COTCOP * k.SINELE + sint * k.COSELE);
        const v4 TFXH = f32(COTCOP * k.COSELE - sint * k.SINELE);
        const v4 TFYH = f32(-CCSSC * k.SINAZI + COTSIP * k.COSAZI);
        const v4 TFZH = f32(-CCSSC * k.COSAZI - COTSIP * k.SINAZI);
        const v4 PFXH = f32(-sinp * k.COSELE);
        const v4 PFYH = f32(cosp * k.COSAZI + SIPSEL * k.SINAZI);
        const v4 PFZH = f32(-cosp * k.SINAZI + SIPSEL * k.COSAZI);
        const cv4 EX = ETHETF * TFXH + EPHIF * PFXH;
        const cv4 EY = ETHETF * TFYH + EPHIF * PFYH;
        const cv4 EZ = ETHETF * TFZH + EPHIF * PFZH;
        const cv4 HX = HTHETF * TFXH + HPHIF * PFXH;
        const cv4 HY = HTHETF * TFYH + HPHIF * PFYH;
        const cv4 HZ = HTHETF * TFZH + HPHIF * PFZH;

        // The rest of the initialising point, as vintgd_initialise_point.
        const v4 two = 2.0;
        const cv4 CVNSX{VX[b], zero}, CVNSY{VY[b], zero}, CVNSZ{VZ[b], zero};
        cv4 JX, JY, JZ;
        CCRSPR(CVNSX * two, CVNSY * two, CVNSZ * two, HX, HY, HZ, JX, JY, JZ);
        const v4 dot = f32(VX[b] * zero + VY[b] * zero + VZ[b] * one);
        const v4 TEMP = select(dot > zero, dot, -dot); // fabs
        const v4 PROFAC = f32(one / TEMP);
        cv4 SPOYNX, SPOYNY, SPOYNZ;
        CCRSPR(EX, EY, EZ, conj(HX), conj(HY), conj(HZ), SPOYNX, SPOYNY, SPOYNZ);
        const v4 half = 0.5; // z / 2, exactly
        SPOYNX = SPOYNX * half;
        SPOYNY = SPOYNY * half;
        SPOYNZ = SPOYNZ * half;
        const v4 CTEMP = -((SPOYNX * CVNSX).re + (SPOYNY * CVNSY).re + (SPOYNZ * CVNSZ).re);
        const v4 DP = f32(CTEMP / TEMP);

        store_first(s.X + IPT, X[b], m);
        store_first(s.Y + IPT, Y[b], m);
        store_first(s.Z + IPT, Z[b], m);
        store_first(s.XD + IPT, X[b], m);
        store_first(s.YD + IPT, Y[b], m);
        store_first(s.ZD + IPT, Z[b], m);
        store_first(s.VJSX + IPT, JX, m);
        store_first(s.VJSY + IPT, JY, m);
        store_first(s.VJSZ + IPT, JZ, m);
        store_first(s.JXR + IPT, JX.re, m), store_first(s.JXI + IPT, JX.im, m);
        store_first(s.JYR + IPT, JY.re, m), store_first(s.JYI + IPT, JY.im, m);
        store_first(s.JZR + IPT, JZ.re, m), store_first(s.JZI + IPT, JZ.im, m);
        store_first(s.PROFAC + IPT, PROFAC, m);
        // J odd (j even) has weight 2; blocks start at even j.
        store_first(s.WPROFAC + IPT, PROFAC * v4::lanes(2, 4, 2, 4), m);
        store_first(s.DP + IPT, DP, m);

        v4 bad = zero;
        for (v4 x : {X[b], Y[b], Z[b], JX.re, JX.im, JY.re, JY.im, JZ.re, JZ.im, PROFAC, DP})
            bad = unfinite(bad, x);
        const m64x4 again = is_nan(bad) | ~(fine[b] & pow_fine);
        redo[b] = again.bits() & ((1 << m) - 1);
    }
}

// The direction values of a further pass, broadcast.
struct DirectionConstants {
    v4 rx, ry, rz, twopi, a, b, c, nsp, cp;
};

// Lanes of the phase p below 15 or not below 2.6e7 (NaN among them), added to other: a
// block with such a lane may need more than medium_short.
inline m64x4 other_range(m64x4 other, v4 p) {
    using namespace exact_sincos;
    const v4 a = abs(p);
    return other | ((a < small_limit) | not_below(a, short_limit));
}

// SLEEF's sine and cosine of the phases p[0 ... n − 1] (n a multiple of 4) into sinph and
// cosph (which may be p); other: other_range over the phases. Where every block suits
// medium_short, the loop has no test.
void sines_and_cosines(const double* p, int n, m64x4 other, double* sinph, double* cosph) {
    using namespace exact_sincos;
    if (other.none() && transcribed()) {
        for (int k = 0; k < n; k += 4) {
            const SinCos sc = medium_short(v4::load(p + k));
            sc.sin.store(sinph + k), sc.cos.store(cosph + k);
        }
        return;
    }
    for (int k = 0; k < n; k += 4) {
        const SinCos sc = exact_sincos::sincos(v4::load(p + k));
        sc.sin.store(sinph + k), sc.cos.store(cosph + k);
    }
}

// The phase factors of points lo ... hi − 1 into COSPH, SINPH (and up to three entries
// past hi, which the arrays' tail holds): DOTPRO in double rounded to float, then the
// phase in double.
void phase_factors(EngineState& s, const DirectionConstants& d, int lo, int hi) {
    // The phases first, in a loop of their own: their chains of dependent operations then
    // overlap.
    alignas(32) double phase[IPTMAX + 1 + vector_tail];
    m64x4 other = v4::zero().v;
    for (int IPT = lo; IPT < hi; IPT += 4) {
        const v4 x = v4::load(s.XD + IPT), y = v4::load(s.YD + IPT), z = v4::load(s.ZD + IPT);
        const v4 dot = x * d.rx + y * d.ry + z * d.rz;
        const v4 p = d.twopi * f32(dot);
        other = other_range(other, p);
        p.store_aligned(phase + (IPT - lo));
    }
    sines_and_cosines(phase, (hi - lo + 3) / 4 * 4, other, s.SINPH + lo, s.COSPH + lo);
}

// The projections of points IPT ... IPT + m − 1, added in order to acc (lanes: sum1.re,
// sum1.im, sum2.re, sum2.im).
template <WeightOrder order>
inline void sum_block(const EngineState& s, const DirectionConstants& d, int IPT, int m, v4& acc) {
    const v4 cosph = v4::load(s.COSPH + IPT), sinph = v4::load(s.SINPH + IPT);
    const v4 Xr = v4::load(s.JXR + IPT), Xi = v4::load(s.JXI + IPT);
    const v4 Yr = v4::load(s.JYR + IPT), Yi = v4::load(s.JYI + IPT);
    const v4 Zr = v4::load(s.JZR + IPT), Zi = v4::load(s.JZI + IPT);
    const v4 Tr = Xr * d.a + Yr * d.b - Zr * d.c;
    const v4 Ti = Xi * d.a + Yi * d.b - Zi * d.c;
    // −x·s is x·(−s), exactly.
    const v4 Pr = Xr * d.nsp + Yr * d.cp;
    const v4 Pi = Xi * d.nsp + Yi * d.cp;
    const v4 p = order == WeightOrder::folded ? v4::load(s.WPROFAC + IPT)
                                              : to_double(simd::f32x4::load(s.PROFAC + IPT));
    const v4 Er = cosph * p, Ei = sinph * p;
    v4 D1r = Tr * Er - Ti * Ei;
    v4 D1i = Tr * Ei + Ti * Er;
    v4 D2r = Pr * Er - Pi * Ei;
    v4 D2i = Pr * Ei + Pi * Er;
    if (order == WeightOrder::weight_after) {
        const v4 w = v4::lanes(2, 4, 2, 4);
        D1r = D1r * w, D1i = D1i * w, D2r = D2r * w, D2i = D2i * w;
    }
    // Transpose to one vector per point, then add the points in order.
    const v4 t0 = interleave_even(D1r, D1i); // p0 | p2
    const v4 t1 = interleave_odd(D1r, D1i);  // p1 | p3
    const v4 t2 = interleave_even(D2r, D2i);
    const v4 t3 = interleave_odd(D2r, D2i);
    acc = acc + low_halves(t0, t2);
    if (m > 1) acc = acc + low_halves(t1, t3);
    if (m > 2) acc = acc + high_halves(t0, t2);
    if (m > 3) acc = acc + high_halves(t1, t3);
}

// Whether every lane of v is finite.
bool finite(v4 v) {
    return is_nan(v - v).none();
}

template <WeightOrder order>
void sums(EngineState& s, const Circle* circles, int n, complex* sum1, complex* sum2, bool* redo) {
    constexpr float TWOPI = constants::two_pi_f;
    const Direction dir = direction_values(s);
    const DirectionConstants d{s.RHATX,      s.RHATY,  s.RHATZ,   TWOPI,   dir.COSTCOSP,
                               dir.COSTSINP, dir.SINT, -dir.SINP, dir.COSP};
    const TrapsMasked masked;
    // The batch's circles follow one another in the numbering.
    int hi = circles[0].first;
    for (int i = 0; i < n; ++i)
        if (circles[i].count > 0) hi = circles[i].first + circles[i].count;
    phase_factors(s, d, circles[0].first, hi);
    for (int i = 0; i < n; ++i) {
        const Circle& c = circles[i];
        v4 acc = v4::zero();
        int k = 0;
        // Lanes past the circle read entries that are not added (the arrays have a tail).
        for (; k + 4 <= c.count; k += 4)
            sum_block<order>(s, d, c.first + k, 4, acc);
        if (k < c.count) sum_block<order>(s, d, c.first + k, c.count - k, acc);
        alignas(32) double out[4];
        acc.store_aligned(out);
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
        (v4::load_aligned(e.XR) * d.nsp + v4::load_aligned(e.YR) * d.cp).store_aligned(e.PR);
        (v4::load_aligned(e.XI) * d.nsp + v4::load_aligned(e.YI) * d.cp).store_aligned(e.PI);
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
        const v4 Xr = v4::load_aligned(e.XR), Xi = v4::load_aligned(e.XI);
        const v4 Yr = v4::load_aligned(e.YR), Yi = v4::load_aligned(e.YI);
        const v4 Zr = v4::load_aligned(e.ZR), Zi = v4::load_aligned(e.ZI);
        const v4 Tr = Xr * d.a + Yr * d.b - Zr * d.c;
        const v4 Ti = Xi * d.a + Yi * d.b - Zi * d.c;
        const v4 Pr = v4::load_aligned(e.PR), Pi = v4::load_aligned(e.PI);
        const v4 p = to_double(simd::f32x4::load_aligned(e.W));
        const v4 Er = v4::load_aligned(cosph + 4 * (t - t0)) * p;
        const v4 Ei = v4::load_aligned(sinph + 4 * (t - t0)) * p;
        a.s1r = a.s1r + (Tr * Er - Ti * Ei);
        a.s1i = a.s1i + (Tr * Ei + Ti * Er);
        a.s2r = a.s2r + (Pr * Er - Pi * Ei);
        a.s2i = a.s2i + (Pr * Ei + Pi * Er);
    }
}

// The phase factors of steps t0 ... t1 − 1 into cosph, sinph: DOTPRO in double rounded
// to float, then the phase in double, then SLEEF's sine and cosine (exact_sincos). The
// phases come first, in a loop of their own, so that their chains of dependent
// operations overlap.
void lane_phase_factors(const EngineState& s, const DirectionConstants& d, int t0, int t1,
                        double* cosph, double* sinph) {
    using simd::f32x4;
    m64x4 other = v4::zero().v;
    for (int t = t0; t < t1; ++t) {
        const EngineState::LaneStep& e = s.lane_step[t];
        const v4 x = to_double(f32x4::load_aligned(e.X)), y = to_double(f32x4::load_aligned(e.Y)),
                 z = to_double(f32x4::load_aligned(e.Z));
        const v4 dot = x * d.rx + y * d.ry + z * d.rz;
        const v4 p = d.twopi * f32(dot);
        other = other_range(other, p);
        p.store_aligned(cosph + 4 * (t - t0));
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
        a.s1r.store_aligned(r1), a.s1i.store_aligned(i1);
        a.s2r.store_aligned(r2), a.s2i.store_aligned(i2);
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
    const DirectionConstants d{s.RHATX,      s.RHATY,  s.RHATZ,   TWOPI,   dir.COSTCOSP,
                               dir.COSTSINP, dir.SINT, -dir.SINP, dir.COSP};
    const TrapsMasked masked;
    refresh_lane_phi_parts(s, d);
    alignas(32) double cosph[4 * chunk], sinph[4 * chunk];
    LaneSums at[EngineState::grid_circles_max + 1];
    const v4 zero = v4::zero();
    LaneSums a{zero, zero, zero, zero};
    int b = 0;
    for (int c0 = 0; c0 < s.lanes_steps; c0 += chunk) {
        const int c1 = std::min(s.lanes_steps, c0 + chunk);
        lane_phase_factors(s, d, c0, c1, cosph, sinph);
        for (int t = c0; t < c1;) {
            if (s.lane_bound[b] == t) {
                at[b] = a;
                const m64x4 on =
                    v4::load_aligned(reinterpret_cast<const double*>(s.lane_bound_keep[b])).v;
                a = {keep(a.s1r, on), keep(a.s1i, on), keep(a.s2r, on), keep(a.s2i, on)};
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
        const v4 x = v4::load(d + k);
        const exact_sincos::SinCos r = exact_sincos::library(x);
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
    const InitConstants k{s.D0,   s.F,    s.XELEM, s.YELEM, s.ZELEM,  SINAZI,    COSAZI,
                          SINELE, COSELE, s.E,     s.H,     s.PHIPOL, s.H == s.E};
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
