// The near-field inner loop in AVX2 and FMA, four sources at a time, with SLEEF's
// vector sincos. Built with -mavx2 -mfma and called only when the processor has both.
#include <algorithm>
#include <immintrin.h>
#include <sleef.h>

#include "feeds/feed.h"
#include "fullpo/near_kernel.h"

namespace fullpo {

namespace {

inline double hsum(__m256d v) {
    const __m128d lo = _mm256_castpd256_pd128(v), hi = _mm256_extractf128_pd(v, 1);
    const __m128d s = _mm_add_pd(lo, hi);
    return _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
}

// Distance, unit vector and the phase reduced to [−π, π] in double precision.
struct Geometry4 {
    __m256d inv, ux, uy, uz, sin, cos;
};

inline Geometry4 geometry4(const PackedSources& s, std::size_t i, __m256d tx, __m256d ty,
                           __m256d tz) {
    const __m256d k = _mm256_set1_pd(feeds::k0);
    const __m256d inv_two_pi = _mm256_set1_pd(1 / (2 * feeds::pi));
    const __m256d two_pi = _mm256_set1_pd(2 * feeds::pi);
    const __m256d dx = _mm256_sub_pd(tx, _mm256_loadu_pd(&s.x[i]));
    const __m256d dy = _mm256_sub_pd(ty, _mm256_loadu_pd(&s.y[i]));
    const __m256d dz = _mm256_sub_pd(tz, _mm256_loadu_pd(&s.z[i]));
    __m256d r2 = _mm256_mul_pd(dx, dx);
    r2 = _mm256_fmadd_pd(dy, dy, r2);
    r2 = _mm256_fmadd_pd(dz, dz, r2);
    r2 = _mm256_max_pd(r2, _mm256_set1_pd(1e-20));
    const __m256d r = _mm256_sqrt_pd(r2);
    Geometry4 g;
    g.inv = _mm256_div_pd(_mm256_set1_pd(1.0), r);
    g.ux = _mm256_mul_pd(dx, g.inv);
    g.uy = _mm256_mul_pd(dy, g.inv);
    g.uz = _mm256_mul_pd(dz, g.inv);
    const __m256d kr = _mm256_mul_pd(k, r);
    const __m256d m = _mm256_round_pd(_mm256_mul_pd(kr, inv_two_pi),
                                      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d ph = _mm256_fnmadd_pd(m, two_pi, kr);
    const Sleef___m256d_2 sc = Sleef_sincosd4_u35avx2(ph);
    g.sin = sc.x;
    g.cos = sc.y;
    return g;
}

// a·b − c·d and a·d + c·b for complex (a + jc)(b + jd).
inline __m256d cmul_re(__m256d ar, __m256d ai, __m256d br, __m256d bi) {
    return _mm256_fmsub_pd(ar, br, _mm256_mul_pd(ai, bi));
}
inline __m256d cmul_im(__m256d ar, __m256d ai, __m256d br, __m256d bi) {
    return _mm256_fmadd_pd(ar, bi, _mm256_mul_pd(ai, br));
}

// Eight sources: R² and the phase reduced to whole turns in double precision (two halves
// of four), 1/R, R̂ and the sincos of the phase in single precision.
struct Geometry8 {
    __m256 inv, ux, uy, uz, sin, cos;
};

inline __m256 join(__m128 lo, __m128 hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// Four sources' squared distance in double precision, and its offsets in single.
struct Square4 {
    __m256d r2;
    __m128 dx, dy, dz;
};

inline Square4 square4(const PackedSources& s, std::size_t i, __m256d tx, __m256d ty, __m256d tz) {
    const __m256d dx = _mm256_sub_pd(tx, _mm256_loadu_pd(&s.x[i]));
    const __m256d dy = _mm256_sub_pd(ty, _mm256_loadu_pd(&s.y[i]));
    const __m256d dz = _mm256_sub_pd(tz, _mm256_loadu_pd(&s.z[i]));
    __m256d r2 = _mm256_mul_pd(dx, dx);
    r2 = _mm256_fmadd_pd(dy, dy, r2);
    r2 = _mm256_fmadd_pd(dz, dz, r2);
    r2 = _mm256_max_pd(r2, _mm256_set1_pd(1e-20));
    return {r2, _mm256_cvtpd_ps(dx), _mm256_cvtpd_ps(dy), _mm256_cvtpd_ps(dz)};
}

// The phase kR reduced to whole turns, in half turns (2R − 2·round(R), λ = 1), from
// R² and an estimate y of 1/R good to single precision: one Newton step in double
// precision, r = r0 + (R² − r0²)·y/2 with r0 = R²·y, brings R to double precision.
inline __m128 half_turns(__m256d r2, __m128 y) {
    const __m256d yd = _mm256_cvtps_pd(y);
    const __m256d r0 = _mm256_mul_pd(r2, yd);
    const __m256d err = _mm256_fnmadd_pd(r0, r0, r2);
    const __m256d r = _mm256_fmadd_pd(_mm256_mul_pd(err, yd), _mm256_set1_pd(0.5), r0);
    const __m256d turns =
        _mm256_sub_pd(r, _mm256_round_pd(r, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    return _mm256_cvtpd_ps(_mm256_add_pd(turns, turns));
}

// 1/R from R²: the reciprocal square root's estimate (12 bits) and one Newton step,
// y·(3 − R²y²)/2, to single precision.
inline __m256 inverse_distance(__m256 r2) {
    const __m256 y = _mm256_rsqrt_ps(r2);
    const __m256 r2y2 = _mm256_mul_ps(_mm256_mul_ps(y, y), r2);
    return _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), y),
                         _mm256_sub_ps(_mm256_set1_ps(3.0f), r2y2));
}

inline Geometry8 geometry8(const PackedSources& s, std::size_t i, __m256d tx, __m256d ty,
                           __m256d tz) {
    static_assert(feeds::k0 > 6.283 && feeds::k0 < 6.284, "lengths in wavelengths");
    const Square4 a = square4(s, i, tx, ty, tz), b = square4(s, i + 4, tx, ty, tz);
    Geometry8 g;
    g.inv = inverse_distance(join(_mm256_cvtpd_ps(a.r2), _mm256_cvtpd_ps(b.r2)));
    g.ux = _mm256_mul_ps(join(a.dx, b.dx), g.inv);
    g.uy = _mm256_mul_ps(join(a.dy, b.dy), g.inv);
    g.uz = _mm256_mul_ps(join(a.dz, b.dz), g.inv);
    const __m128 pa = half_turns(a.r2, _mm256_castps256_ps128(g.inv));
    const __m128 pb = half_turns(b.r2, _mm256_extractf128_ps(g.inv, 1));
    const Sleef___m256_2 sc = Sleef_sincospif8_u35avx2(join(pa, pb));
    g.sin = sc.x;
    g.cos = sc.y;
    return g;
}

inline __m256 cmulf_re(__m256 ar, __m256 ai, __m256 br, __m256 bi) {
    return _mm256_fmsub_ps(ar, br, _mm256_mul_ps(ai, bi));
}
inline __m256 cmulf_im(__m256 ar, __m256 ai, __m256 br, __m256 bi) {
    return _mm256_fmadd_ps(ar, bi, _mm256_mul_ps(ai, br));
}

// Adds the eight lanes of v, in double precision, to *sum.
inline void carry(__m256 v, __m256d& sum) {
    sum = _mm256_add_pd(sum, _mm256_cvtps_pd(_mm256_castps256_ps128(v)));
    sum = _mm256_add_pd(sum, _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)));
}

constexpr std::size_t carry_every = 256; // sources summed in single precision at a time

// A block's geometry, one row per member of Geometry8.
using BlockGeometry = float[6][carry_every];

// The geometry of sources i0 to i1 into block, so that the calls to sincos come together.
inline void block_geometry(const PackedSources& s, std::size_t i0, std::size_t i1, __m256d tx,
                           __m256d ty, __m256d tz, BlockGeometry& block) {
    for (std::size_t i = i0; i < i1; i += 8) {
        const Geometry8 g = geometry8(s, i, tx, ty, tz);
        const std::size_t k = i - i0;
        _mm256_store_ps(&block[0][k], g.inv);
        _mm256_store_ps(&block[1][k], g.ux);
        _mm256_store_ps(&block[2][k], g.uy);
        _mm256_store_ps(&block[3][k], g.uz);
        _mm256_store_ps(&block[4][k], g.sin);
        _mm256_store_ps(&block[5][k], g.cos);
    }
}

inline Geometry8 load_geometry(const BlockGeometry& block, std::size_t k) {
    return {_mm256_load_ps(&block[0][k]), _mm256_load_ps(&block[1][k]),
            _mm256_load_ps(&block[2][k]), _mm256_load_ps(&block[3][k]),
            _mm256_load_ps(&block[4][k]), _mm256_load_ps(&block[5][k])};
}

// Eight sources as the products need them: q = 1/(kR), g = e^(−jkR)/R, J and R̂.
struct Source8 {
    __m256 q, gr, gi;
    __m256 jr[3], ji[3], u[3];
};

inline Source8 source8(const Geometry8& g, const PackedSources& s, std::size_t i) {
    const __m256 minus_zero = _mm256_set1_ps(-0.0f);
    const __m256 inv_k = _mm256_set1_ps(static_cast<float>(1 / feeds::k0));
    return {_mm256_mul_ps(g.inv, inv_k),
            _mm256_mul_ps(g.cos, g.inv),
            _mm256_xor_ps(_mm256_mul_ps(g.sin, g.inv), minus_zero),
            {_mm256_loadu_ps(&s.fjxr[i]), _mm256_loadu_ps(&s.fjyr[i]), _mm256_loadu_ps(&s.fjzr[i])},
            {_mm256_loadu_ps(&s.fjxi[i]), _mm256_loadu_ps(&s.fjyi[i]), _mm256_loadu_ps(&s.fjzi[i])},
            {g.ux, g.uy, g.uz}};
}

// e += ga·J − gb·R̂, with ga = g·A, A = 1 − q² − jq, and gb = g·B·(R̂·J), B = 1 − 3q² − 3jq.
inline void add_e(const Source8& v, __m256 (&e)[6]) {
    const __m256 one = _mm256_set1_ps(1.0f), three = _mm256_set1_ps(3.0f);
    const __m256 q = v.q, gr = v.gr, gi = v.gi;
    // d = R̂·J.
    __m256 dr = _mm256_mul_ps(v.u[0], v.jr[0]);
    dr = _mm256_fmadd_ps(v.u[1], v.jr[1], dr);
    dr = _mm256_fmadd_ps(v.u[2], v.jr[2], dr);
    __m256 di = _mm256_mul_ps(v.u[0], v.ji[0]);
    di = _mm256_fmadd_ps(v.u[1], v.ji[1], di);
    di = _mm256_fmadd_ps(v.u[2], v.ji[2], di);
    const __m256 ar = _mm256_fnmadd_ps(q, q, one);
    const __m256 gar = _mm256_fmadd_ps(gi, q, _mm256_mul_ps(gr, ar));
    const __m256 gai = _mm256_fnmadd_ps(gr, q, _mm256_mul_ps(gi, ar));
    const __m256 q3 = _mm256_mul_ps(three, q);
    const __m256 br = _mm256_fnmadd_ps(q3, q, one);
    const __m256 bdr = _mm256_fmadd_ps(q3, di, _mm256_mul_ps(br, dr));
    const __m256 bdi = _mm256_fnmadd_ps(q3, dr, _mm256_mul_ps(br, di));
    const __m256 gbr = cmulf_re(gr, gi, bdr, bdi);
    const __m256 gbi = cmulf_im(gr, gi, bdr, bdi);
    for (int c = 0; c < 3; ++c) {
        __m256 re = _mm256_fmadd_ps(gar, v.jr[c], e[2 * c]);
        re = _mm256_fnmadd_ps(gai, v.ji[c], re);
        e[2 * c] = _mm256_fnmadd_ps(gbr, v.u[c], re);
        __m256 im = _mm256_fmadd_ps(gar, v.ji[c], e[2 * c + 1]);
        im = _mm256_fmadd_ps(gai, v.jr[c], im);
        e[2 * c + 1] = _mm256_fnmadd_ps(gbi, v.u[c], im);
    }
}

// h += g·(1 + 1/(jkR))·(J × R̂).
inline void add_h(const Source8& v, __m256 (&h)[6]) {
    const __m256 hr = _mm256_fmadd_ps(v.gi, v.q, v.gr);
    const __m256 hi = _mm256_fnmadd_ps(v.gr, v.q, v.gi);
    const __m256* jr = v.jr;
    const __m256* ji = v.ji;
    const __m256* u = v.u;
    const __m256 cr[3] = {_mm256_fmsub_ps(jr[1], u[2], _mm256_mul_ps(jr[2], u[1])),
                          _mm256_fmsub_ps(jr[2], u[0], _mm256_mul_ps(jr[0], u[2])),
                          _mm256_fmsub_ps(jr[0], u[1], _mm256_mul_ps(jr[1], u[0]))};
    const __m256 ci[3] = {_mm256_fmsub_ps(ji[1], u[2], _mm256_mul_ps(ji[2], u[1])),
                          _mm256_fmsub_ps(ji[2], u[0], _mm256_mul_ps(ji[0], u[2])),
                          _mm256_fmsub_ps(ji[0], u[1], _mm256_mul_ps(ji[1], u[0]))};
    for (int c = 0; c < 3; ++c) {
        h[2 * c] = _mm256_fnmadd_ps(hi, ci[c], _mm256_fmadd_ps(hr, cr[c], h[2 * c]));
        h[2 * c + 1] = _mm256_fmadd_ps(hi, cr[c], _mm256_fmadd_ps(hr, ci[c], h[2 * c + 1]));
    }
}

} // namespace

NearSums near_sum_avx2_single(const PackedSources& s, double tx_, double ty_, double tz_) {
    const __m256d tx = _mm256_set1_pd(tx_), ty = _mm256_set1_pd(ty_), tz = _mm256_set1_pd(tz_);
    __m256d e_total[6], h_total[6];
    for (int c = 0; c < 6; ++c)
        e_total[c] = h_total[c] = _mm256_setzero_pd();
    for (std::size_t i0 = 0; i0 < s.n; i0 += carry_every) {
        const std::size_t i1 = std::min(s.n, i0 + carry_every);
        __m256 e[6], h[6];
        for (int c = 0; c < 6; ++c)
            e[c] = h[c] = _mm256_setzero_ps();
        // First the geometry of the block's sources, with the call to sincos, then the
        // products without a call, their twelve sums kept in registers.
        alignas(32) BlockGeometry block;
        block_geometry(s, i0, i1, tx, ty, tz, block);
        for (std::size_t i = i0; i < i1; i += 8) {
            const Source8 v = source8(load_geometry(block, i - i0), s, i);
            add_e(v, e);
            add_h(v, h);
        }
        for (int c = 0; c < 6; ++c) {
            carry(e[c], e_total[c]);
            carry(h[c], h_total[c]);
        }
    }
    NearSums out;
    for (int c = 0; c < 6; ++c) {
        out.e[c] = hsum(e_total[c]);
        out.h[c] = hsum(h_total[c]);
    }
    return out;
}

void exp_floor_avx2_single(const PackedSources& s, double tx_, double ty_, double tz_,
                           double out[2]) {
    const __m256d tx = _mm256_set1_pd(tx_), ty = _mm256_set1_pd(ty_), tz = _mm256_set1_pd(tz_);
    __m256d re_total = _mm256_setzero_pd(), im_total = _mm256_setzero_pd();
    for (std::size_t i0 = 0; i0 < s.n; i0 += carry_every) {
        const std::size_t i1 = std::min(s.n, i0 + carry_every);
        __m256 re = _mm256_setzero_ps(), im = _mm256_setzero_ps();
        for (std::size_t i = i0; i < i1; i += 8) {
            const Square4 a = square4(s, i, tx, ty, tz), b = square4(s, i + 4, tx, ty, tz);
            const __m256 y = inverse_distance(join(_mm256_cvtpd_ps(a.r2), _mm256_cvtpd_ps(b.r2)));
            const Sleef___m256_2 sc =
                Sleef_sincospif8_u35avx2(join(half_turns(a.r2, _mm256_castps256_ps128(y)),
                                              half_turns(b.r2, _mm256_extractf128_ps(y, 1))));
            re = _mm256_add_ps(re, sc.y);
            im = _mm256_sub_ps(im, sc.x);
        }
        carry(re, re_total);
        carry(im, im_total);
    }
    out[0] = hsum(re_total);
    out[1] = hsum(im_total);
}

NearSums near_sum_avx2(const PackedSources& s, double tx_, double ty_, double tz_) {
    const __m256d tx = _mm256_set1_pd(tx_), ty = _mm256_set1_pd(ty_), tz = _mm256_set1_pd(tz_);
    const __m256d one = _mm256_set1_pd(1.0), three = _mm256_set1_pd(3.0);
    const __m256d inv_k = _mm256_set1_pd(1 / feeds::k0);
    __m256d e[6], h[6];
    for (int c = 0; c < 6; ++c)
        e[c] = h[c] = _mm256_setzero_pd();
    for (std::size_t i = 0; i < s.n; i += 4) {
        const Geometry4 g = geometry4(s, i, tx, ty, tz);
        const __m256d q = _mm256_mul_pd(g.inv, inv_k);
        const __m256d gr = _mm256_mul_pd(g.cos, g.inv);
        const __m256d gi = _mm256_xor_pd(_mm256_mul_pd(g.sin, g.inv), _mm256_set1_pd(-0.0));
        const __m256d jxr = _mm256_loadu_pd(&s.jxr[i]), jxi = _mm256_loadu_pd(&s.jxi[i]);
        const __m256d jyr = _mm256_loadu_pd(&s.jyr[i]), jyi = _mm256_loadu_pd(&s.jyi[i]);
        const __m256d jzr = _mm256_loadu_pd(&s.jzr[i]), jzi = _mm256_loadu_pd(&s.jzi[i]);
        __m256d dr = _mm256_mul_pd(g.ux, jxr);
        dr = _mm256_fmadd_pd(g.uy, jyr, dr);
        dr = _mm256_fmadd_pd(g.uz, jzr, dr);
        __m256d di = _mm256_mul_pd(g.ux, jxi);
        di = _mm256_fmadd_pd(g.uy, jyi, di);
        di = _mm256_fmadd_pd(g.uz, jzi, di);
        const __m256d q2 = _mm256_mul_pd(q, q);
        const __m256d ar = _mm256_sub_pd(one, q2);
        const __m256d ai = _mm256_xor_pd(q, _mm256_set1_pd(-0.0));
        const __m256d br = _mm256_fnmadd_pd(three, q2, one);
        const __m256d bi = _mm256_mul_pd(_mm256_set1_pd(-3.0), q);
        const __m256d bdr = cmul_re(br, bi, dr, di);
        const __m256d bdi = cmul_im(br, bi, dr, di);
        // v = A·J − (B·(R̂·J))·R̂, then e += g·v.
        const __m256d jr[3] = {jxr, jyr, jzr}, ji[3] = {jxi, jyi, jzi};
        const __m256d u[3] = {g.ux, g.uy, g.uz};
        for (int c = 0; c < 3; ++c) {
            const __m256d vr = _mm256_fnmadd_pd(bdr, u[c], cmul_re(ar, ai, jr[c], ji[c]));
            const __m256d vi = _mm256_fnmadd_pd(bdi, u[c], cmul_im(ar, ai, jr[c], ji[c]));
            e[2 * c] = _mm256_add_pd(e[2 * c], cmul_re(gr, gi, vr, vi));
            e[2 * c + 1] = _mm256_add_pd(e[2 * c + 1], cmul_im(gr, gi, vr, vi));
        }
        // h += g·(1 + 1/(jkR))·(J × R̂).
        const __m256d hr = _mm256_fmadd_pd(gi, q, gr);
        const __m256d hi = _mm256_fnmadd_pd(gr, q, gi);
        const __m256d cr[3] = {_mm256_fmsub_pd(jyr, g.uz, _mm256_mul_pd(jzr, g.uy)),
                               _mm256_fmsub_pd(jzr, g.ux, _mm256_mul_pd(jxr, g.uz)),
                               _mm256_fmsub_pd(jxr, g.uy, _mm256_mul_pd(jyr, g.ux))};
        const __m256d ci[3] = {_mm256_fmsub_pd(jyi, g.uz, _mm256_mul_pd(jzi, g.uy)),
                               _mm256_fmsub_pd(jzi, g.ux, _mm256_mul_pd(jxi, g.uz)),
                               _mm256_fmsub_pd(jxi, g.uy, _mm256_mul_pd(jyi, g.ux))};
        for (int c = 0; c < 3; ++c) {
            h[2 * c] = _mm256_add_pd(h[2 * c], cmul_re(hr, hi, cr[c], ci[c]));
            h[2 * c + 1] = _mm256_add_pd(h[2 * c + 1], cmul_im(hr, hi, cr[c], ci[c]));
        }
    }
    NearSums out;
    for (int c = 0; c < 6; ++c) {
        out.e[c] = hsum(e[c]);
        out.h[c] = hsum(h[c]);
    }
    return out;
}

void exp_floor_avx2(const PackedSources& s, double tx_, double ty_, double tz_, double out[2]) {
    const __m256d tx = _mm256_set1_pd(tx_), ty = _mm256_set1_pd(ty_), tz = _mm256_set1_pd(tz_);
    __m256d re = _mm256_setzero_pd(), im = _mm256_setzero_pd();
    for (std::size_t i = 0; i < s.n; i += 4) {
        const Geometry4 g = geometry4(s, i, tx, ty, tz);
        re = _mm256_add_pd(re, g.cos);
        im = _mm256_sub_pd(im, g.sin);
    }
    out[0] = hsum(re);
    out[1] = hsum(im);
}

void far_sum_avx2(const PackedSources& s, double ux, double uy, double uz, double out[6]) {
    const __m256d vx = _mm256_set1_pd(ux), vy = _mm256_set1_pd(uy), vz = _mm256_set1_pd(uz);
    __m256d sum[6];
    for (int c = 0; c < 6; ++c)
        sum[c] = _mm256_setzero_pd();
    for (std::size_t i0 = 0; i0 < s.n; i0 += carry_every) {
        const std::size_t i1 = std::min(s.n, i0 + carry_every);
        // The phases' sincos for the block first, then the sums without a call.
        alignas(32) double block[2][carry_every];
        for (std::size_t i = i0; i < i1; i += 4) {
            __m256d t = _mm256_mul_pd(vx, _mm256_loadu_pd(&s.x[i]));
            t = _mm256_fmadd_pd(vy, _mm256_loadu_pd(&s.y[i]), t);
            t = _mm256_fmadd_pd(vz, _mm256_loadu_pd(&s.z[i]), t);
            t = _mm256_sub_pd(t, _mm256_round_pd(t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
            const Sleef___m256d_2 sc = Sleef_sincospid4_u35avx2(_mm256_add_pd(t, t));
            _mm256_store_pd(&block[0][i - i0], sc.x);
            _mm256_store_pd(&block[1][i - i0], sc.y);
        }
        for (std::size_t i = i0; i < i1; i += 4) {
            const __m256d sn = _mm256_load_pd(&block[0][i - i0]);
            const __m256d cs = _mm256_load_pd(&block[1][i - i0]);
            const double* re[3] = {&s.jxr[i], &s.jyr[i], &s.jzr[i]};
            const double* im[3] = {&s.jxi[i], &s.jyi[i], &s.jzi[i]};
            for (int c = 0; c < 3; ++c) {
                const __m256d jr = _mm256_loadu_pd(re[c]), ji = _mm256_loadu_pd(im[c]);
                sum[2 * c] = _mm256_fnmadd_pd(sn, ji, _mm256_fmadd_pd(cs, jr, sum[2 * c]));
                sum[2 * c + 1] = _mm256_fmadd_pd(sn, jr, _mm256_fmadd_pd(cs, ji, sum[2 * c + 1]));
            }
        }
    }
    for (int c = 0; c < 6; ++c)
        out[c] = hsum(sum[c]);
}

} // namespace fullpo
