// The full dual-reflector model on the start-up Gregorian design (D = 100 λ): the whole
// 101-direction cut on all cores and on one, and the inner loop's cost per interaction
// (one subreflector point to one main-reflector point, E and H with all terms) beside a
// vectorised complex-exponential floor over the same points (distance, phase
// reduction and sincos only). Items per second are interactions per second. The loop
// runs in double precision (Avx2) and, as the program runs it, in single precision after
// the phase is reduced in double precision (Avx2Single); each floor in the same two forms.
#include <benchmark/benchmark.h>

#include <thread>

#include <tbb/global_control.h>

#include "design/batch_commands.h"
#include "fullpo/full_po.h"
#include "fullpo/near_kernel.h"
#include "state/design_state.h"

namespace {

struct Startup {
    fullpo::DesignGeometry geometry;
    double exponent = 0;
};

Startup startup() {
    const DesignArgs a = startup_design_args();
    apply_design_args(a);
    solve_typed_design(ds, a.edge_deg);
    return {{ds.focus_len, ds.Do, ds.d, ds.e, ds.c, ds.beta, ds.alpha, ds.thetae}, ds.exponent};
}

void BM_StartupFullCut(benchmark::State& state) {
    const Startup s = startup();
    const auto feed = feeds::RaisedCosineFeed::make(s.exponent, s.exponent);
    tbb::global_control c(tbb::global_control::max_allowed_parallelism, state.range(0));
    fullpo::FullPoInputs in;
    in.geometry = s.geometry;
    in.feed = &*feed;
    for (auto _ : state) {
        const fullpo::FullPoResult r = fullpo::compute_full_po_cut(in);
        benchmark::DoNotOptimize(r.cut.max);
    }
}
BENCHMARK(BM_StartupFullCut)
    ->Arg(1)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The start-up subreflector's currents and the first main-reflector points as targets.
struct KernelCase {
    fullpo::PackedSources sources;
    std::vector<fullpo::Vec3> targets;
};

const KernelCase& kernel_case() {
    static const KernelCase k = [] {
        const Startup s = startup();
        const auto sys = fullpo::ReflectorSystem::make(s.geometry);
        const auto feed = feeds::RaisedCosineFeed::make(s.exponent, s.exponent);
        const fullpo::GridDensity d;
        const fullpo::SurfaceGrid sub = fullpo::subreflector_grid(*sys, d.sub_per_lambda);
        const fullpo::SurfaceGrid main = fullpo::main_reflector_grid(*sys, d.main_per_lambda);
        double p = 0;
        KernelCase c;
        c.sources = fullpo::pack_sources(sub, fullpo::illuminate(sub, sys->rim_feed(), *feed, p));
        for (std::size_t i = 0; i < main.size(); i += main.size() / 64)
            c.targets.push_back(main.point(i));
        return c;
    }();
    return k;
}

template <class Loop> void per_interaction(benchmark::State& state, Loop loop) {
    const KernelCase& k = kernel_case();
    for (auto _ : state) {
        for (const fullpo::Vec3& t : k.targets)
            loop(k.sources, t);
    }
    state.SetItemsProcessed(
        static_cast<int64_t>(state.iterations() * k.targets.size() * k.sources.n));
}

void BM_InteractionAvx2(benchmark::State& state) {
    if (!fullpo::avx2_available()) return state.SkipWithError("no AVX2");
    per_interaction(state, [](const fullpo::PackedSources& s, fullpo::Vec3 t) {
        benchmark::DoNotOptimize(fullpo::near_sum_avx2(s, t.x, t.y, t.z));
    });
}
BENCHMARK(BM_InteractionAvx2);

void BM_InteractionAvx2Single(benchmark::State& state) {
    if (!fullpo::avx2_available()) return state.SkipWithError("no AVX2");
    per_interaction(state, [](const fullpo::PackedSources& s, fullpo::Vec3 t) {
        benchmark::DoNotOptimize(fullpo::near_sum_avx2_single(s, t.x, t.y, t.z));
    });
}
BENCHMARK(BM_InteractionAvx2Single);

void BM_InteractionScalar(benchmark::State& state) {
    per_interaction(state, [](const fullpo::PackedSources& s, fullpo::Vec3 t) {
        benchmark::DoNotOptimize(fullpo::near_sum_scalar(s, t.x, t.y, t.z));
    });
}
BENCHMARK(BM_InteractionScalar);

void BM_ExpFloorAvx2(benchmark::State& state) {
    if (!fullpo::avx2_available()) return state.SkipWithError("no AVX2");
    per_interaction(state, [](const fullpo::PackedSources& s, fullpo::Vec3 t) {
        double out[2];
        fullpo::exp_floor_avx2(s, t.x, t.y, t.z, out);
        benchmark::DoNotOptimize(out[0]);
    });
}
BENCHMARK(BM_ExpFloorAvx2);

void BM_ExpFloorAvx2Single(benchmark::State& state) {
    if (!fullpo::avx2_available()) return state.SkipWithError("no AVX2");
    per_interaction(state, [](const fullpo::PackedSources& s, fullpo::Vec3 t) {
        double out[2];
        fullpo::exp_floor_avx2_single(s, t.x, t.y, t.z, out);
        benchmark::DoNotOptimize(out[0]);
    });
}
BENCHMARK(BM_ExpFloorAvx2Single);

} // namespace
