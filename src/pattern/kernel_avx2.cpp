// The kernel's circle loops on AVX2, with SLEEF's 1-ulp vector functions. Compiled with
// -mavx2 -mfma -ffp-contract=off: every product and sum is rounded as in the scalar path
// (no fused multiply-add), and the sums run in the scalar path's order, so the vector
// path differs from the scalar one only by the elementary functions' last bits.
#include <immintrin.h>
#include <sleef.h>

#include <cmath>
#include <cstring>

#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "pattern/kernel.h"

namespace pattern::detail {

namespace {

constexpr int lanes = 4;
// Points of a circle initialised at a time, which bounds the work arrays on the stack.
constexpr int chunk = 256;

// SLEEF's vector code raises invalid-operation and division-by-zero flags inside on
// ordinary arguments (acos at ±1, for one) and blends the right values in afterwards.
// Its calls therefore run with every trap masked, and the flags they raise are dropped:
// the flags of the system's own arithmetic before the call are kept for the fault watch.
class SleefTrapsMasked {
  public:
    SleefTrapsMasked() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | all_masks); }
    ~SleefTrapsMasked() { _mm_setcsr(saved_); }
    SleefTrapsMasked(const SleefTrapsMasked&) = delete;
    SleefTrapsMasked& operator=(const SleefTrapsMasked&) = delete;

  private:
    static constexpr unsigned all_masks = 0x3fu << 7;
    unsigned saved_;
};

// Runs f on blocks of four doubles of a, padding the last block with pad.
template <class F> void by_blocks(const double* a, int n, double pad, F f) {
    const SleefTrapsMasked masked;
    int k = 0;
    for (; k + lanes <= n; k += lanes)
        f(k, lanes, _mm256_loadu_pd(a + k));
    if (k < n) {
        alignas(32) double in[lanes] = {pad, pad, pad, pad};
        std::memcpy(in, a + k, sizeof(double) * (n - k));
        f(k, n - k, _mm256_load_pd(in));
    }
}

void store_lanes(double* out, int k, int m, __m256d v) {
    if (m == lanes) return _mm256_storeu_pd(out + k, v);
    alignas(32) double t[lanes];
    _mm256_store_pd(t, v);
    std::memcpy(out + k, t, sizeof(double) * m);
}

void sincos_array(const double* a, double* sn, double* cs, int n) {
    by_blocks(a, n, 0.0, [&](int k, int m, __m256d v) {
        const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(v);
        store_lanes(sn, k, m, r.x);
        store_lanes(cs, k, m, r.y);
    });
}

void cos_array(const double* a, double* cs, int n) {
    by_blocks(a, n, 0.0,
              [&](int k, int m, __m256d v) { store_lanes(cs, k, m, Sleef_cosd4_u10avx2(v)); });
}

void acos_array(const double* a, double* r, int n) {
    by_blocks(a, n, 0.0,
              [&](int k, int m, __m256d v) { store_lanes(r, k, m, Sleef_acosd4_u10avx2(v)); });
}

void atan2_array(const double* y, const double* x, double* r, int n) {
    const SleefTrapsMasked masked;
    for (int k = 0; k < n; k += lanes) {
        const int m = n - k < lanes ? n - k : lanes;
        if (m == lanes) {
            store_lanes(r, k, m,
                        Sleef_atan2d4_u10avx2(_mm256_loadu_pd(y + k), _mm256_loadu_pd(x + k)));
            continue;
        }
        alignas(32) double yy[lanes] = {0, 0, 0, 0}, xx[lanes] = {1, 1, 1, 1};
        std::memcpy(yy, y + k, sizeof(double) * m);
        std::memcpy(xx, x + k, sizeof(double) * m);
        store_lanes(r, k, m, Sleef_atan2d4_u10avx2(_mm256_load_pd(yy), _mm256_load_pd(xx)));
    }
}

// Bases of at least 1e-30 and exponents of at most 1e4 keep SLEEF's exponent reduction
// well inside the integer range; results below 2^-1000 are recomputed by checked::pow,
// which turns an underflow into 0 exactly as the scalar path does.
constexpr double pow_least_base = 1e-30;
constexpr double pow_largest_exponent = 1e4;
constexpr double pow_least_result = 9.332636185032189e-302; // 2^-1000

// c[k]^e for bases c[k] in (0, 1]; lanes outside the vector's safe range go to checked::pow.
void pow_array(const double* c, double e, double* r, int n) {
    const bool vector_exponent = e >= 0 && e <= pow_largest_exponent;
    if (vector_exponent) {
        alignas(32) double base[chunk];
        for (int k = 0; k < n; ++k)
            base[k] = c[k] >= pow_least_base ? c[k] : 1.0;
        const __m256d ev = _mm256_set1_pd(e);
        by_blocks(base, n, 1.0, [&](int k, int m, __m256d v) {
            store_lanes(r, k, m, Sleef_powd4_u10avx2(v, ev));
        });
    }
    for (int k = 0; k < n; ++k) {
        if (!vector_exponent || !(c[k] >= pow_least_base) || !(r[k] >= pow_least_result))
            r[k] = checked::pow(c[k], e);
    }
}

// Points first ... first + n − 1 of a circle, the first of them its point J = J0 + 1.
void initialise_chunk(EngineState& s, int first, int n, int J0, float RI, float HPHI) {
    constexpr float ETA = 376.73032f;
    constexpr double TWOPI = constants::feed_two_pi; // the feed model's
    constexpr double PIO2 = constants::feed_half_pi;
    // Per-point work arrays.
    alignas(32) double phii[chunk] = {}, sphi[chunk], cphi[chunk];
    alignas(32) double costf[chunk], thetaf[chunk], sinpf[chunk], cospf[chunk], phif[chunk];
    alignas(32) double phase[chunk], sph[chunk], cph[chunk], ctheta[chunk], pw_e[chunk],
        pw_h[chunk], dphi[chunk], sdphi[chunk], cdphi[chunk];
    float VNSX[chunk], VNSY[chunk], VNSZ[chunk], RF[chunk], ROF[chunk], SINTF[chunk], THETAF[chunk];
    bool front[chunk];

    // The feed's turn, the same for every point.
    const float SINAZI = static_cast<float>(std::sin(-double(s.AZIMUT)));
    const float COSAZI = static_cast<float>(std::cos(-double(s.AZIMUT)));
    const float SINELE = static_cast<float>(std::sin(double(s.ELEVAT)));
    const float COSELE = static_cast<float>(std::cos(double(s.ELEVAT)));

    for (int k = 0; k < n; ++k)
        phii[k] = double(static_cast<float>(double(J0 + k) * HPHI));
    sincos_array(phii, sphi, cphi, n);

    for (int k = 0; k < n; ++k) {
        const int IPT = first + k;
        s.X[IPT] = static_cast<float>(double(RI) * cphi[k] + s.D0);
        s.Y[IPT] = static_cast<float>(double(RI) * sphi[k]);
        // SURFCE
        const double x = s.X[IPT], y = s.Y[IPT], f = s.F;
        s.Z[IPT] = static_cast<float>((x * x + y * y) / (f * 4) - f);
        float nx = static_cast<float>(-x / (f * 2));
        float ny = static_cast<float>(-y / (f * 2));
        float nz = 1;
        const float VMODUL =
            static_cast<float>(std::sqrt(double(nx) * nx + double(ny) * ny + double(nz) * nz));
        VNSX[k] = static_cast<float>(double(nx) / VMODUL);
        VNSY[k] = static_cast<float>(double(ny) / VMODUL);
        VNSZ[k] = static_cast<float>(double(nz) / VMODUL);
        // FEED: the point in the feed's frame.
        const float XP = static_cast<float>(double(s.X[IPT]) - s.XELEM);
        const float YP = static_cast<float>(double(s.Y[IPT]) - s.YELEM);
        const float ZP = static_cast<float>(double(s.Z[IPT]) - s.ZELEM);
        const float XPP = XP;
        const float YPP = static_cast<float>(double(YP) * COSAZI - double(ZP) * SINAZI);
        const float ZPP = static_cast<float>(double(YP) * SINAZI + double(ZP) * COSAZI);
        const float XFTIL = static_cast<float>(double(XPP) * COSELE - double(ZPP) * SINELE);
        const float YFTIL = YPP;
        const float ZFTIL = static_cast<float>(double(XPP) * SINELE + double(ZPP) * COSELE);
        const double xx = double(XFTIL) * XFTIL;
        const double yy = double(YFTIL) * YFTIL;
        RF[k] = static_cast<float>(checked::sqrt(xx + yy + double(ZFTIL) * ZFTIL));
        const float COSTF = static_cast<float>(double(ZFTIL) / RF[k]);
        costf[k] = COSTF;
        ROF[k] = static_cast<float>(checked::sqrt(xx + yy));
        SINTF[k] = static_cast<float>(double(ROF[k]) / RF[k]);
        float SINPF = 0;
        float COSPF = 1;
        if (!(double(ROF[k]) < 0.0001)) {
            SINPF = static_cast<float>(double(YFTIL) / ROF[k]);
            COSPF = static_cast<float>(double(XFTIL) / ROF[k]);
        }
        sinpf[k] = SINPF, cospf[k] = COSPF;
    }
    acos_array(costf, thetaf, n);
    atan2_array(sinpf, cospf, phif, n);
    for (int k = 0; k < n; ++k) {
        // acos outside [-1, 1] is reported as the scalar path reports it.
        if (!(costf[k] >= -1 && costf[k] <= 1)) thetaf[k] = checked::acos(costf[k]);
        THETAF[k] = static_cast<float>(thetaf[k]);
        front[k] = !(THETAF[k] < -PIO2 || THETAF[k] > PIO2);
        phase[k] = -TWOPI * RF[k];
        ctheta[k] = front[k] ? double(THETAF[k]) : 0.0;
        dphi[k] = double(static_cast<float>(phif[k])) - s.PHIPOL;
    }
    sincos_array(phase, sph, cph, n);
    cos_array(ctheta, ctheta, n);
    sincos_array(dphi, sdphi, cdphi, n);
    for (int k = 0; k < n; ++k)
        if (!front[k]) ctheta[k] = 1.0;
    pow_array(ctheta, s.E, pw_e, n);
    if (s.H == s.E)
        std::memcpy(pw_h, pw_e, sizeof(double) * n);
    else
        pow_array(ctheta, s.H, pw_h, n);

    for (int k = 0; k < n; ++k) {
        const int IPT = first + k;
        // RCFEED
        complex ETHETF(0, 0), EPHIF(0, 0);
        if (front[k]) {
            const complex EXP = complex(cph[k], sph[k]) / double(RF[k]);
            ETHETF = (EXP * pw_e[k]) * cdphi[k];
            EPHIF = ((-EXP) * pw_h[k]) * sdphi[k];
        }
        const complex HTHETF = (-EPHIF) / double(ETA);
        const complex HPHIF = ETHETF / double(ETA);
        const double COSTF = costf[k];
        const float SINPF = static_cast<float>(sinpf[k]), COSPF = static_cast<float>(cospf[k]);
        const float COTSIP = static_cast<float>(COSTF * SINPF);
        const float COTCOP = static_cast<float>(COSTF * COSPF);
        const float SIPSEL = static_cast<float>(double(SINPF) * SINELE);
        const float CCSSC = static_cast<float>(double(COTCOP) * SINELE + double(SINTF[k]) * COSELE);
        const float TFXH = static_cast<float>(double(COTCOP) * COSELE - double(SINTF[k]) * SINELE);
        const float TFYH = static_cast<float>(-double(CCSSC) * SINAZI + double(COTSIP) * COSAZI);
        const float TFZH = static_cast<float>(-double(CCSSC) * COSAZI - double(COTSIP) * SINAZI);
        const float PFXH = static_cast<float>(-double(SINPF) * COSELE);
        const float PFYH = static_cast<float>(double(COSPF) * COSAZI + double(SIPSEL) * SINAZI);
        const float PFZH = static_cast<float>(-double(COSPF) * SINAZI + double(SIPSEL) * COSAZI);
        const complex EX = ETHETF * double(TFXH) + EPHIF * double(PFXH);
        const complex EY = ETHETF * double(TFYH) + EPHIF * double(PFYH);
        const complex EZ = ETHETF * double(TFZH) + EPHIF * double(PFZH);
        const complex HX = HTHETF * double(TFXH) + HPHIF * double(PFXH);
        const complex HY = HTHETF * double(TFYH) + HPHIF * double(PFYH);
        const complex HZ = HTHETF * double(TFZH) + HPHIF * double(PFZH);

        // The rest of the initialising point, as vintgd_initialise_point.
        const complex CVNSX(VNSX[k], 0), CVNSY(VNSY[k], 0), CVNSZ(VNSZ[k], 0);
        CCRSPR(2.0 * CVNSX, 2.0 * CVNSY, 2.0 * CVNSZ, HX, HY, HZ, s.VJSX[IPT], s.VJSY[IPT],
               s.VJSZ[IPT]);
        s.PROFAC[IPT] = static_cast<float>(1.0 / fabs(DOTPRO(VNSX[k], VNSY[k], VNSZ[k], 0, 0, 1)));
        complex SPOYNX, SPOYNY, SPOYNZ;
        CCRSPR(EX, EY, EZ, conj(HX), conj(HY), conj(HZ), SPOYNX, SPOYNY, SPOYNZ);
        SPOYNX = SPOYNX / 2.0;
        SPOYNY = SPOYNY / 2.0;
        SPOYNZ = SPOYNZ / 2.0;
        const complex CTEMP = -(SPOYNX * CVNSX + SPOYNY * CVNSY + SPOYNZ * CVNSZ);
        const float TEMP = fabs(DOTPRO(VNSX[k], VNSY[k], VNSZ[k], 0, 0, 1));
        s.DP[IPT] = static_cast<float>(real(CTEMP / double(TEMP)));
    }
}

} // namespace

void initialise_circle_avx2(EngineState& s, int first, int count, float RI, float HPHI) {
    for (int J0 = 0; J0 < count; J0 += chunk)
        initialise_chunk(s, first + J0, count - J0 < chunk ? count - J0 : chunk, J0, RI, HPHI);
}

void circle_sums_avx2(EngineState& s, int first, int count, WeightOrder order, complex& sum1,
                      complex& sum2) {
    constexpr float TWOPI = constants::two_pi_f;
    const Direction d = direction_values(s);
    const __m256d rx = _mm256_set1_pd(s.RHATX), ry = _mm256_set1_pd(s.RHATY),
                  rz = _mm256_set1_pd(s.RHATZ), twopi = _mm256_set1_pd(double(TWOPI));
    const __m256d a = _mm256_set1_pd(d.COSTCOSP), b = _mm256_set1_pd(d.COSTSINP),
                  c = _mm256_set1_pd(d.SINT), sp = _mm256_set1_pd(d.SINP),
                  cp = _mm256_set1_pd(d.COSP);
    // J = 1, 2, 3, 4 of each block: weights 2, 4, 2, 4.
    const __m256d w = _mm256_setr_pd(2, 4, 2, 4), one = _mm256_set1_pd(1);
    const __m256d folded = order == WeightOrder::folded ? w : one;
    const __m256d after = order == WeightOrder::folded ? one : w;
    const __m256d sign = _mm256_set1_pd(-0.0);
    // The phases of the circle: DOTPRO in double rounded to float, then the phase in
    // double; then their sines and cosines in one masked run.
    for (int k = 0; k < count; k += lanes) {
        const int IPT = first + k;
        const int m = count - k < lanes ? count - k : lanes;
        // Lanes past the circle read entries that are not added (the arrays have a tail).
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(s.X + IPT)),
                      y = _mm256_cvtps_pd(_mm_loadu_ps(s.Y + IPT)),
                      z = _mm256_cvtps_pd(_mm_loadu_ps(s.Z + IPT));
        const __m256d dot = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, rx), _mm256_mul_pd(y, ry)),
                                          _mm256_mul_pd(z, rz));
        store_lanes(s.PHASE + IPT, 0, m,
                    _mm256_mul_pd(twopi, _mm256_cvtps_pd(_mm256_cvtpd_ps(dot))));
    }
    sincos_array(s.PHASE + first, s.SINPH + first, s.COSPH + first, count);

    // Lanes: sum1.re, sum1.im, sum2.re, sum2.im.
    __m256d acc = _mm256_setr_pd(sum1.re, sum1.im, sum2.re, sum2.im);

    for (int k = 0; k < count; k += lanes) {
        const int IPT = first + k;
        const int m = count - k < lanes ? count - k : lanes;

        const __m256d cosph = _mm256_loadu_pd(s.COSPH + IPT),
                      sinph = _mm256_loadu_pd(s.SINPH + IPT);
        const __m256d Xr = _mm256_loadu_pd(s.JXR + IPT), Xi = _mm256_loadu_pd(s.JXI + IPT);
        const __m256d Yr = _mm256_loadu_pd(s.JYR + IPT), Yi = _mm256_loadu_pd(s.JYI + IPT);
        const __m256d Zr = _mm256_loadu_pd(s.JZR + IPT), Zi = _mm256_loadu_pd(s.JZI + IPT);
        const __m256d Tr = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(Xr, a), _mm256_mul_pd(Yr, b)),
                                         _mm256_mul_pd(Zr, c));
        const __m256d Ti = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(Xi, a), _mm256_mul_pd(Yi, b)),
                                         _mm256_mul_pd(Zi, c));
        const __m256d Pr =
            _mm256_add_pd(_mm256_mul_pd(_mm256_xor_pd(Xr, sign), sp), _mm256_mul_pd(Yr, cp));
        const __m256d Pi =
            _mm256_add_pd(_mm256_mul_pd(_mm256_xor_pd(Xi, sign), sp), _mm256_mul_pd(Yi, cp));
        const __m256d p = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(s.PROFAC + IPT)), folded);
        const __m256d Er = _mm256_mul_pd(cosph, p), Ei = _mm256_mul_pd(sinph, p);
        __m256d D1r = _mm256_sub_pd(_mm256_mul_pd(Tr, Er), _mm256_mul_pd(Ti, Ei));
        __m256d D1i = _mm256_add_pd(_mm256_mul_pd(Tr, Ei), _mm256_mul_pd(Ti, Er));
        __m256d D2r = _mm256_sub_pd(_mm256_mul_pd(Pr, Er), _mm256_mul_pd(Pi, Ei));
        __m256d D2i = _mm256_add_pd(_mm256_mul_pd(Pr, Ei), _mm256_mul_pd(Pi, Er));
        D1r = _mm256_mul_pd(D1r, after);
        D1i = _mm256_mul_pd(D1i, after);
        D2r = _mm256_mul_pd(D2r, after);
        D2i = _mm256_mul_pd(D2i, after);

        // Transpose to one vector per point, then add the points in order.
        const __m256d t0 = _mm256_unpacklo_pd(D1r, D1i); // p0: r1 i1 | p2: r1 i1
        const __m256d t1 = _mm256_unpackhi_pd(D1r, D1i); // p1 | p3
        const __m256d t2 = _mm256_unpacklo_pd(D2r, D2i);
        const __m256d t3 = _mm256_unpackhi_pd(D2r, D2i);
        const __m256d p0 = _mm256_permute2f128_pd(t0, t2, 0x20);
        const __m256d p1 = _mm256_permute2f128_pd(t1, t3, 0x20);
        const __m256d p2 = _mm256_permute2f128_pd(t0, t2, 0x31);
        const __m256d p3 = _mm256_permute2f128_pd(t1, t3, 0x31);
        acc = _mm256_add_pd(acc, p0);
        if (m > 1) acc = _mm256_add_pd(acc, p1);
        if (m > 2) acc = _mm256_add_pd(acc, p2);
        if (m > 3) acc = _mm256_add_pd(acc, p3);
    }
    alignas(32) double out[lanes];
    _mm256_store_pd(out, acc);
    sum1 = complex(out[0], out[1]);
    sum2 = complex(out[2], out[3]);
}

} // namespace pattern::detail
