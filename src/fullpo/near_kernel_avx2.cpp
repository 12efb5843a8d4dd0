// The near-field inner loop in AVX2 and FMA, with SLEEF's vector sincos, written on the
// vector types of numeric/simd_avx2.h: four sources at a time in double precision, eight
// in single. The two differ in the geometry (distance, 1/R and the phase's reduction and
// sincos) and share the products (add_e, add_h), written once for either vector type.
// Built with the vector flags and called only when the processor has both; every fused
// multiply-add is written as one (fma, fms, fnma), no other is formed.
#include <sleef.h>

#include <algorithm>

#include "feeds/feed.h"
#include "fullpo/near_kernel.h"
#include "numeric/simd_avx2.h"

namespace fullpo {

namespace {

using simd::f32x4;
using simd::f32x8;
using simd::f64x4;

constexpr double min_r2 = 1e-20; // keeps a coincident source and target finite

// a·b − c·d and a·d + c·b for complex (a + jc)(b + jd), in either precision.
template <class V> inline V cmul_re(V ar, V ai, V br, V bi) {
    return fms(ar, br, ai * bi);
}
template <class V> inline V cmul_im(V ar, V ai, V br, V bi) {
    return fma(ar, bi, ai * br);
}

// Four sources' offsets from the target and squared distance, in double precision.
struct Offsets4 {
    f64x4 dx, dy, dz, r2;
};

inline Offsets4 offsets4(const PackedSources& s, std::size_t i, f64x4 tx, f64x4 ty, f64x4 tz) {
    const f64x4 dx = tx - f64x4::load(&s.x[i]);
    const f64x4 dy = ty - f64x4::load(&s.y[i]);
    const f64x4 dz = tz - f64x4::load(&s.z[i]);
    f64x4 r2 = dx * dx;
    r2 = fma(dy, dy, r2);
    r2 = fma(dz, dz, r2);
    return {dx, dy, dz, max(r2, min_r2)};
}

// Distance, unit vector and the phase reduced to [−π, π] in double precision.
struct Geometry4 {
    f64x4 inv, ux, uy, uz, sin, cos;
};

inline Geometry4 geometry4(const PackedSources& s, std::size_t i, f64x4 tx, f64x4 ty, f64x4 tz) {
    const f64x4 k = feeds::k0;
    const f64x4 inv_two_pi = 1 / (2 * feeds::pi);
    const f64x4 two_pi = 2 * feeds::pi;
    const Offsets4 d = offsets4(s, i, tx, ty, tz);
    const f64x4 r = sqrt(d.r2);
    Geometry4 g;
    g.inv = f64x4(1.0) / r;
    g.ux = d.dx * g.inv;
    g.uy = d.dy * g.inv;
    g.uz = d.dz * g.inv;
    const f64x4 kr = k * r;
    const f64x4 m = round_nearest(kr * inv_two_pi);
    const f64x4 ph = fnma(m, two_pi, kr);
    const Sleef___m256d_2 sc = Sleef_sincosd4_u35avx2(ph.v);
    g.sin = sc.x;
    g.cos = sc.y;
    return g;
}

// Eight sources: R² and the phase reduced to whole turns in double precision (two halves
// of four), 1/R, R̂ and the sincos of the phase in single precision.
struct Geometry8 {
    f32x8 inv, ux, uy, uz, sin, cos;
};

// Four sources' squared distance in double precision, and its offsets in single.
struct Square4 {
    f64x4 r2;
    f32x4 dx, dy, dz;
};

inline Square4 square4(const PackedSources& s, std::size_t i, f64x4 tx, f64x4 ty, f64x4 tz) {
    const Offsets4 d = offsets4(s, i, tx, ty, tz);
    return {d.r2, to_float(d.dx), to_float(d.dy), to_float(d.dz)};
}

// The phase kR reduced to whole turns, in half turns (2R − 2·round(R), λ = 1), from
// R² and an estimate y of 1/R good to single precision: one Newton step in double
// precision, r = r0 + (R² − r0²)·y/2 with r0 = R²·y, brings R to double precision.
inline f32x4 half_turns(f64x4 r2, f32x4 y) {
    const f64x4 yd = to_double(y);
    const f64x4 r0 = r2 * yd;
    const f64x4 err = fnma(r0, r0, r2);
    const f64x4 r = fma(err * yd, 0.5, r0);
    const f64x4 turns = r - round_nearest(r);
    return to_float(turns + turns);
}

// 1/R from R²: the reciprocal square root's estimate (12 bits) and one Newton step,
// y·(3 − R²y²)/2, to single precision.
inline f32x8 inverse_distance(f32x8 r2) {
    const f32x8 y = rsqrt_estimate(r2);
    return (f32x8(0.5f) * y) * fnma(y * y, r2, 3.0f);
}

inline Geometry8 geometry8(const PackedSources& s, std::size_t i, f64x4 tx, f64x4 ty, f64x4 tz) {
    static_assert(feeds::k0 > 6.283 && feeds::k0 < 6.284, "lengths in wavelengths");
    const Square4 a = square4(s, i, tx, ty, tz), b = square4(s, i + 4, tx, ty, tz);
    Geometry8 g;
    g.inv = inverse_distance(join(to_float(a.r2), to_float(b.r2)));
    g.ux = join(a.dx, b.dx) * g.inv;
    g.uy = join(a.dy, b.dy) * g.inv;
    g.uz = join(a.dz, b.dz) * g.inv;
    const f32x4 pa = half_turns(a.r2, low_half(g.inv));
    const f32x4 pb = half_turns(b.r2, high_half(g.inv));
    const Sleef___m256_2 sc = Sleef_sincospif8_u35avx2(join(pa, pb).v);
    g.sin = sc.x;
    g.cos = sc.y;
    return g;
}

// Adds the eight lanes of v, in double precision, to *sum.
inline void carry(f32x8 v, f64x4& sum) {
    sum = sum + to_double(low_half(v));
    sum = sum + to_double(high_half(v));
}

constexpr std::size_t carry_every = 256; // sources summed in single precision at a time

// A block's geometry, one row per member of Geometry8.
using BlockGeometry = float[6][carry_every];

// The geometry of sources i0 to i1 into block, so that the calls to sincos come together.
inline void block_geometry(const PackedSources& s, std::size_t i0, std::size_t i1, f64x4 tx,
                           f64x4 ty, f64x4 tz, BlockGeometry& block) {
    for (std::size_t i = i0; i < i1; i += 8) {
        const Geometry8 g = geometry8(s, i, tx, ty, tz);
        const std::size_t k = i - i0;
        g.inv.store_aligned(&block[0][k]);
        g.ux.store_aligned(&block[1][k]);
        g.uy.store_aligned(&block[2][k]);
        g.uz.store_aligned(&block[3][k]);
        g.sin.store_aligned(&block[4][k]);
        g.cos.store_aligned(&block[5][k]);
    }
}

inline Geometry8 load_geometry(const BlockGeometry& block, std::size_t k) {
    return {f32x8::load_aligned(&block[0][k]), f32x8::load_aligned(&block[1][k]),
            f32x8::load_aligned(&block[2][k]), f32x8::load_aligned(&block[3][k]),
            f32x8::load_aligned(&block[4][k]), f32x8::load_aligned(&block[5][k])};
}

// Sources as the products need them, four in double precision or eight in single:
// q = 1/(kR), g = e^(−jkR)/R, J and R̂.
template <class V> struct Sources {
    V q, gr, gi;
    V jr[3], ji[3], u[3];
};

inline Sources<f64x4> source4(const Geometry4& g, const PackedSources& s, std::size_t i) {
    const f64x4 inv_k = 1 / feeds::k0;
    return {g.inv * inv_k,
            g.cos * g.inv,
            -(g.sin * g.inv),
            {f64x4::load(&s.jxr[i]), f64x4::load(&s.jyr[i]), f64x4::load(&s.jzr[i])},
            {f64x4::load(&s.jxi[i]), f64x4::load(&s.jyi[i]), f64x4::load(&s.jzi[i])},
            {g.ux, g.uy, g.uz}};
}

inline Sources<f32x8> source8(const Geometry8& g, const PackedSources& s, std::size_t i) {
    const f32x8 inv_k = static_cast<float>(1 / feeds::k0);
    return {g.inv * inv_k,
            g.cos * g.inv,
            -(g.sin * g.inv),
            {f32x8::load(&s.fjxr[i]), f32x8::load(&s.fjyr[i]), f32x8::load(&s.fjzr[i])},
            {f32x8::load(&s.fjxi[i]), f32x8::load(&s.fjyi[i]), f32x8::load(&s.fjzi[i])},
            {g.ux, g.uy, g.uz}};
}

// e += ga·J − gb·R̂, with ga = g·A, A = 1 − q² − jq, and gb = g·B·(R̂·J), B = 1 − 3q² − 3jq.
template <class V> inline void add_e(const Sources<V>& v, V (&e)[6]) {
    const V one = 1, three = 3;
    const V q = v.q, gr = v.gr, gi = v.gi;
    // d = R̂·J.
    V dr = v.u[0] * v.jr[0];
    dr = fma(v.u[1], v.jr[1], dr);
    dr = fma(v.u[2], v.jr[2], dr);
    V di = v.u[0] * v.ji[0];
    di = fma(v.u[1], v.ji[1], di);
    di = fma(v.u[2], v.ji[2], di);
    const V ar = fnma(q, q, one);
    const V gar = fma(gi, q, gr * ar);
    const V gai = fnma(gr, q, gi * ar);
    const V q3 = three * q;
    const V br = fnma(q3, q, one);
    const V bdr = fma(q3, di, br * dr);
    const V bdi = fnma(q3, dr, br * di);
    const V gbr = cmul_re(gr, gi, bdr, bdi);
    const V gbi = cmul_im(gr, gi, bdr, bdi);
    for (int c = 0; c < 3; ++c) {
        V re = fma(gar, v.jr[c], e[2 * c]);
        re = fnma(gai, v.ji[c], re);
        e[2 * c] = fnma(gbr, v.u[c], re);
        V im = fma(gar, v.ji[c], e[2 * c + 1]);
        im = fma(gai, v.jr[c], im);
        e[2 * c + 1] = fnma(gbi, v.u[c], im);
    }
}

// h += g·(1 + 1/(jkR))·(J × R̂).
template <class V> inline void add_h(const Sources<V>& v, V (&h)[6]) {
    const V hr = fma(v.gi, v.q, v.gr);
    const V hi = fnma(v.gr, v.q, v.gi);
    const V* jr = v.jr;
    const V* ji = v.ji;
    const V* u = v.u;
    const V cr[3] = {fms(jr[1], u[2], jr[2] * u[1]), fms(jr[2], u[0], jr[0] * u[2]),
                     fms(jr[0], u[1], jr[1] * u[0])};
    const V ci[3] = {fms(ji[1], u[2], ji[2] * u[1]), fms(ji[2], u[0], ji[0] * u[2]),
                     fms(ji[0], u[1], ji[1] * u[0])};
    for (int c = 0; c < 3; ++c) {
        h[2 * c] = fnma(hi, ci[c], fma(hr, cr[c], h[2 * c]));
        h[2 * c + 1] = fma(hi, cr[c], fma(hr, ci[c], h[2 * c + 1]));
    }
}

} // namespace

NearSums near_sum_avx2_single(const PackedSources& s, double tx_, double ty_, double tz_) {
    const f64x4 tx = tx_, ty = ty_, tz = tz_;
    f64x4 e_total[6], h_total[6];
    for (int c = 0; c < 6; ++c)
        e_total[c] = h_total[c] = f64x4::zero();
    for (std::size_t i0 = 0; i0 < s.n; i0 += carry_every) {
        const std::size_t i1 = std::min(s.n, i0 + carry_every);
        f32x8 e[6], h[6];
        for (int c = 0; c < 6; ++c)
            e[c] = h[c] = f32x8::zero();
        // First the geometry of the block's sources, with the call to sincos, then the
        // products without a call, their twelve sums kept in registers.
        alignas(32) BlockGeometry block;
        block_geometry(s, i0, i1, tx, ty, tz, block);
        for (std::size_t i = i0; i < i1; i += 8) {
            const Sources<f32x8> v = source8(load_geometry(block, i - i0), s, i);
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
        out.e[c] = sum_lanes(e_total[c]);
        out.h[c] = sum_lanes(h_total[c]);
    }
    return out;
}

void exp_floor_avx2_single(const PackedSources& s, double tx_, double ty_, double tz_,
                           double out[2]) {
    const f64x4 tx = tx_, ty = ty_, tz = tz_;
    f64x4 re_total = f64x4::zero(), im_total = f64x4::zero();
    for (std::size_t i0 = 0; i0 < s.n; i0 += carry_every) {
        const std::size_t i1 = std::min(s.n, i0 + carry_every);
        f32x8 re = f32x8::zero(), im = f32x8::zero();
        for (std::size_t i = i0; i < i1; i += 8) {
            const Square4 a = square4(s, i, tx, ty, tz), b = square4(s, i + 4, tx, ty, tz);
            const f32x8 y = inverse_distance(join(to_float(a.r2), to_float(b.r2)));
            const f32x8 p = join(half_turns(a.r2, low_half(y)), half_turns(b.r2, high_half(y)));
            const Sleef___m256_2 sc = Sleef_sincospif8_u35avx2(p.v);
            re = re + sc.y;
            im = im - sc.x;
        }
        carry(re, re_total);
        carry(im, im_total);
    }
    out[0] = sum_lanes(re_total);
    out[1] = sum_lanes(im_total);
}

NearSums near_sum_avx2(const PackedSources& s, double tx_, double ty_, double tz_) {
    const f64x4 tx = tx_, ty = ty_, tz = tz_;
    f64x4 e[6], h[6];
    for (int c = 0; c < 6; ++c)
        e[c] = h[c] = f64x4::zero();
    for (std::size_t i = 0; i < s.n; i += 4) {
        const Sources<f64x4> v = source4(geometry4(s, i, tx, ty, tz), s, i);
        add_e(v, e);
        add_h(v, h);
    }
    NearSums out;
    for (int c = 0; c < 6; ++c) {
        out.e[c] = sum_lanes(e[c]);
        out.h[c] = sum_lanes(h[c]);
    }
    return out;
}

void exp_floor_avx2(const PackedSources& s, double tx_, double ty_, double tz_, double out[2]) {
    const f64x4 tx = tx_, ty = ty_, tz = tz_;
    f64x4 re = f64x4::zero(), im = f64x4::zero();
    for (std::size_t i = 0; i < s.n; i += 4) {
        const Geometry4 g = geometry4(s, i, tx, ty, tz);
        re = re + g.cos;
        im = im - g.sin;
    }
    out[0] = sum_lanes(re);
    out[1] = sum_lanes(im);
}

void far_sum_avx2(const PackedSources& s, double ux, double uy, double uz, double out[6]) {
    const f64x4 vx = ux, vy = uy, vz = uz;
    f64x4 sum[6];
    for (int c = 0; c < 6; ++c)
        sum[c] = f64x4::zero();
    for (std::size_t i0 = 0; i0 < s.n; i0 += carry_every) {
        const std::size_t i1 = std::min(s.n, i0 + carry_every);
        // The phases' sincos for the block first, then the sums without a call.
        alignas(32) double block[2][carry_every];
        for (std::size_t i = i0; i < i1; i += 4) {
            f64x4 t = vx * f64x4::load(&s.x[i]);
            t = fma(vy, f64x4::load(&s.y[i]), t);
            t = fma(vz, f64x4::load(&s.z[i]), t);
            t = t - round_nearest(t);
            const Sleef___m256d_2 sc = Sleef_sincospid4_u35avx2((t + t).v);
            f64x4(sc.x).store_aligned(&block[0][i - i0]);
            f64x4(sc.y).store_aligned(&block[1][i - i0]);
        }
        for (std::size_t i = i0; i < i1; i += 4) {
            const f64x4 sn = f64x4::load_aligned(&block[0][i - i0]);
            const f64x4 cs = f64x4::load_aligned(&block[1][i - i0]);
            const double* re[3] = {&s.jxr[i], &s.jyr[i], &s.jzr[i]};
            const double* im[3] = {&s.jxi[i], &s.jyi[i], &s.jzi[i]};
            for (int c = 0; c < 3; ++c) {
                const f64x4 jr = f64x4::load(re[c]), ji = f64x4::load(im[c]);
                sum[2 * c] = fnma(sn, ji, fma(cs, jr, sum[2 * c]));
                sum[2 * c + 1] = fma(sn, jr, fma(cs, ji, sum[2 * c + 1]));
            }
        }
    }
    for (int c = 0; c < 6; ++c)
        out[c] = sum_lanes(sum[c]);
}

} // namespace fullpo
