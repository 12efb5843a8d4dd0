#include "fullpo/radiation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>

#include "feeds/feed.h"
#include "fullpo/near_kernel.h"

namespace fullpo {

namespace {

using feeds::eta0;
using feeds::k0;
using feeds::pi;

constexpr double two_pi = 2 * pi;
constexpr double min_r2 = 1e-20; // keeps a coincident source and target finite

CVec3 sums_to_vector(const double s[6], cplx factor) {
    return {factor * cplx(s[0], s[1]), factor * cplx(s[2], s[3]), factor * cplx(s[4], s[5])};
}

// Runs work(c) for the chunks c = 0 … chunks − 1 in parallel. Every thread looks at the
// stop flag (a relaxed atomic) before each chunk; the caller's thread, which takes chunks
// too, reports the fraction done after each chunk of its own, so that the callback runs
// on it, and raises the flag when the callback asks to stop. Each chunk writes only its
// own results, so they do not depend on how the chunks are shared. False when stopped.
template <class Work>
bool run_chunks(std::size_t chunks, const Work& work, const ProgressCallback& progress, double from,
                double to) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<std::size_t> chunks_done{0};
    std::atomic<bool> stop{false};
    bool reporting = false; // the callback may wait on work of its own and re-enter here
    tbb::task_group_context context;
    const auto report = [&](std::size_t done) {
        if (!progress || reporting || stop.load()) return;
        reporting = true;
        const double f = chunks > 0 ? double(done) / double(chunks) : 1.0;
        if (progress(from + (to - from) * f)) {
            stop.store(true);
            context.cancel_group_execution();
        }
        reporting = false;
    };
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, chunks, 1),
        [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t c = r.begin(); c != r.end(); ++c) {
                if (stop.load(std::memory_order_relaxed)) return;
                work(c);
                const std::size_t done = chunks_done.fetch_add(1) + 1;
                if (std::this_thread::get_id() == caller) report(done);
            }
        },
        tbb::simple_partitioner(), context);
    report(chunks);
    return !stop.load();
}

} // namespace

std::size_t near_targets_per_chunk(std::size_t sources) {
    return std::max<std::size_t>(1, pairs_per_poll / std::max<std::size_t>(1, sources));
}

PackedSources pack_sources(const SurfaceGrid& g, const SurfaceCurrents& c) {
    PackedSources p;
    const std::size_t n = g.size();
    p.n = (n + 7) / 8 * 8;
    for (auto* v : {&p.x, &p.y, &p.z, &p.jxr, &p.jxi, &p.jyr, &p.jyi, &p.jzr, &p.jzi})
        v->assign(p.n, 0.0);
    for (auto* v : {&p.fjxr, &p.fjxi, &p.fjyr, &p.fjyi, &p.fjzr, &p.fjzi})
        v->assign(p.n, 0.0f);
    for (std::size_t i = 0; i < p.n; ++i) {
        // Padding repeats the first point with no current.
        const std::size_t k = i < n ? i : 0;
        p.x[i] = g.x[k];
        p.y[i] = g.y[k];
        p.z[i] = g.z[k];
        if (i >= n) continue;
        const double w = g.w[i];
        const CVec3& j = c.j[i];
        p.jxr[i] = w * j.x.real();
        p.jxi[i] = w * j.x.imag();
        p.jyr[i] = w * j.y.real();
        p.jyi[i] = w * j.y.imag();
        p.jzr[i] = w * j.z.real();
        p.jzi[i] = w * j.z.imag();
    }
    // Currents below 1e-12 of the largest (−240 dB) are left out of the single-precision
    // copy, so that no product in its loop comes near single precision's smallest
    // normal number.
    double largest = 0;
    for (const auto* v : {&p.jxr, &p.jxi, &p.jyr, &p.jyi, &p.jzr, &p.jzi})
        for (const double c : *v)
            largest = std::max(largest, std::fabs(c));
    const double smallest = std::max(largest * 1e-12, 1e-25);
    const auto single = [smallest](double c) {
        return std::fabs(c) < smallest ? 0.0f : static_cast<float>(c);
    };
    for (std::size_t i = 0; i < n; ++i) {
        p.fjxr[i] = single(p.jxr[i]);
        p.fjxi[i] = single(p.jxi[i]);
        p.fjyr[i] = single(p.jyr[i]);
        p.fjyi[i] = single(p.jyi[i]);
        p.fjzr[i] = single(p.jzr[i]);
        p.fjzi[i] = single(p.jzi[i]);
    }
    return p;
}

NearSums near_sum_scalar(const PackedSources& s, double tx, double ty, double tz) {
    NearSums out;
    double* e = out.e;
    double* h = out.h;
    for (std::size_t i = 0; i < s.n; ++i) {
        const double dx = tx - s.x[i], dy = ty - s.y[i], dz = tz - s.z[i];
        const double r2 = std::max(dx * dx + dy * dy + dz * dz, min_r2);
        const double r = std::sqrt(r2);
        const double inv = 1 / r;
        const double ux = dx * inv, uy = dy * inv, uz = dz * inv;
        const double kr = k0 * r;
        const double ph = kr - std::nearbyint(kr / two_pi) * two_pi;
        const double sn = std::sin(ph), cs = std::cos(ph);
        const double q = inv / k0; // 1/(kR)
        const double gr = cs * inv, gi = -sn * inv;
        const double jxr = s.jxr[i], jxi = s.jxi[i], jyr = s.jyr[i], jyi = s.jyi[i];
        const double jzr = s.jzr[i], jzi = s.jzi[i];
        const double dr = ux * jxr + uy * jyr + uz * jzr;
        const double di = ux * jxi + uy * jyi + uz * jzi;
        const double ar = 1 - q * q, ai = -q;
        const double br = 1 - 3 * q * q, bi = -3 * q;
        const double bdr = br * dr - bi * di, bdi = br * di + bi * dr;
        const double vxr = ar * jxr - ai * jxi - bdr * ux, vxi = ar * jxi + ai * jxr - bdi * ux;
        const double vyr = ar * jyr - ai * jyi - bdr * uy, vyi = ar * jyi + ai * jyr - bdi * uy;
        const double vzr = ar * jzr - ai * jzi - bdr * uz, vzi = ar * jzi + ai * jzr - bdi * uz;
        e[0] += gr * vxr - gi * vxi;
        e[1] += gr * vxi + gi * vxr;
        e[2] += gr * vyr - gi * vyi;
        e[3] += gr * vyi + gi * vyr;
        e[4] += gr * vzr - gi * vzi;
        e[5] += gr * vzi + gi * vzr;
        const double hr = gr + gi * q, hi = gi - gr * q; // g·(1 + 1/(jkR))
        const double cxr = jyr * uz - jzr * uy, cxi = jyi * uz - jzi * uy;
        const double cyr = jzr * ux - jxr * uz, cyi = jzi * ux - jxi * uz;
        const double czr = jxr * uy - jyr * ux, czi = jxi * uy - jyi * ux;
        h[0] += hr * cxr - hi * cxi;
        h[1] += hr * cxi + hi * cxr;
        h[2] += hr * cyr - hi * cyi;
        h[3] += hr * cyi + hi * cyr;
        h[4] += hr * czr - hi * czi;
        h[5] += hr * czi + hi * czr;
    }
    return out;
}

bool radiate_near(const SurfaceGrid& source, const SurfaceCurrents& currents,
                  const std::vector<Vec3>& targets, std::vector<CVec3>& e, std::vector<CVec3>& h,
                  const ProgressCallback& progress, double progress_from, double progress_to,
                  KernelPath path) {
    const PackedSources packed = pack_sources(source, currents);
    // The automatic choice is the single-precision loop where the processor has AVX2.
    const bool avx2 = cpu_has_avx2_fma();
    const auto sum = [&](const PackedSources& src, const Vec3 p) {
        if (avx2 && (path == KernelPath::automatic || path == KernelPath::avx2_single))
            return near_sum_avx2_single(src, p.x, p.y, p.z);
        if (avx2 && path == KernelPath::avx2) return near_sum_avx2(src, p.x, p.y, p.z);
        return near_sum_scalar(src, p.x, p.y, p.z);
    };
    const std::size_t nt = targets.size();
    e.assign(nt, CVec3{});
    h.assign(nt, CVec3{});
    const cplx ce = cplx(0, -k0 * eta0 / (4 * pi));
    const cplx ch = cplx(0, k0 / (4 * pi));
    const std::size_t per_chunk = near_targets_per_chunk(packed.n);
    const std::size_t chunks = (nt + per_chunk - 1) / per_chunk;
    return run_chunks(
        chunks,
        [&](std::size_t c) {
            const std::size_t t1 = std::min(nt, (c + 1) * per_chunk);
            for (std::size_t t = c * per_chunk; t < t1; ++t) {
                const NearSums s = sum(packed, targets[t]);
                e[t] = sums_to_vector(s.e, ce);
                h[t] = sums_to_vector(s.h, ch);
            }
        },
        progress, progress_from, progress_to);
}

std::vector<CVec3> radiate_far(const SurfaceGrid& source, const SurfaceCurrents& currents,
                               const std::vector<Vec3>& directions) {
    std::vector<CVec3> out;
    radiate_far(source, currents, directions, out, {});
    return out;
}

bool radiate_far(const SurfaceGrid& source, const SurfaceCurrents& currents,
                 const std::vector<Vec3>& directions, std::vector<CVec3>& out,
                 const ProgressCallback& progress, double progress_from, double progress_to) {
    out.assign(directions.size(), CVec3{});
    const cplx ce = cplx(0, -k0 * eta0 / (4 * pi));
    const auto transverse = [&](Vec3 u, const CVec3& sum) {
        const cplx radial = u.x * sum.x + u.y * sum.y + u.z * sum.z;
        return ce * CVec3{sum.x - radial * u.x, sum.y - radial * u.y, sum.z - radial * u.z};
    };
    if (cpu_has_avx2_fma()) {
        const PackedSources packed = pack_sources(source, currents);
        return run_chunks(
            directions.size(),
            [&](std::size_t d) {
                const Vec3 u = directions[d];
                double s[6];
                far_sum_avx2(packed, u.x, u.y, u.z, s);
                out[d] = transverse(u, sums_to_vector(s, 1.0));
            },
            progress, progress_from, progress_to);
    }
    return run_chunks(
        directions.size(),
        [&](std::size_t d) {
            const Vec3 u = directions[d];
            CVec3 sum;
            for (std::size_t i = 0; i < source.size(); ++i) {
                const double kr = k0 * (u.x * source.x[i] + u.y * source.y[i] + u.z * source.z[i]);
                const double ph = kr - std::nearbyint(kr / two_pi) * two_pi;
                const cplx f = source.w[i] * cplx(std::cos(ph), std::sin(ph));
                sum = sum + CVec3{f * currents.j[i].x, f * currents.j[i].y, f * currents.j[i].z};
            }
            out[d] = transverse(u, sum);
        },
        progress, progress_from, progress_to);
}

} // namespace fullpo
