// Cost of the pattern engine: the initialising call, one further direction, a whole
// gain cut, and the floor of one direction: as many complex exponentials as it has points.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <sleef.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "pattern/complex.h"
#include "pattern/engine_state.h"
#include "pattern/gain_cut.h"
#include "pattern/integration.h"
#include "pattern/patter.h"
#include "support/startup_cut_inputs.h"

namespace {

pattern::EngineState engine;

struct GridCase {
    int NRADAL;
    float rmin; // λ
};

constexpr float D = 100, F = 203.6f, q = 38.18f, RMAX = D / 2;

// Grid 0: NRADAL 14, 422 points. Grid 1: NRADAL 30, 1862 points, the largest grid within
// the 2001-point capacity (a central hole only adds points, and NRADAL 31 has 2050).
GridCase grid_case(int which) {
    return which == 0 ? GridCase{14, 0} : GridCase{30, 0};
}

void initialise(const GridCase& g) {
    float co = 0, cx = 0, spill = 0;
    pattern::PATTER(engine, D, g.rmin, F, 0, q, q, 0, 0, 1.5707963f, g.NRADAL, co, cx, spill, 1);
}

// The phases one direction (θ = 0.01, φ = π/2) takes at the points of the initialised grid.
std::vector<double> direction_phases(const GridCase& g) {
    initialise(g);
    const int n = pattern::smpson_point_count(g.rmin, RMAX, g.NRADAL);
    const float st = float(std::sin(0.01)), ct = float(std::cos(0.01));
    std::vector<double> phase(n);
    for (int i = 0; i < n; ++i) {
        const pattern::EngineState& s = engine;
        phase[i] =
            double(6.2831855f) * pattern::DOTPRO(s.X[i + 1], s.Y[i + 1], s.Z[i + 1], 0, st, ct);
    }
    return phase;
}

void BM_InitialisingCall(benchmark::State& state) {
    const GridCase g = grid_case(int(state.range(0)));
    for (auto _ : state)
        initialise(g);
    state.counters["points"] = pattern::smpson_point_count(g.rmin, RMAX, g.NRADAL);
    if (state.range(0) == 0) state.SetLabel("target 30 us");
}
BENCHMARK(BM_InitialisingCall)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FurtherDirection(benchmark::State& state) {
    const GridCase g = grid_case(int(state.range(0)));
    initialise(g);
    float co = 0, cx = 0, spill = 0, theta = -0.05f;
    for (auto _ : state) {
        pattern::PATTER(engine, D, g.rmin, F, 0, q, q, 0, theta, 1.5707963f, g.NRADAL, co, cx,
                        spill, 0);
        benchmark::DoNotOptimize(co);
        benchmark::DoNotOptimize(cx);
        theta += 1e-3f;
        if (theta > 0.05f) theta = -0.05f;
    }
    state.counters["points"] = pattern::smpson_point_count(g.rmin, RMAX, g.NRADAL);
}
BENCHMARK(BM_FurtherDirection)->Arg(0)->Arg(1);

// A bare loop of the complex exponentials one direction needs, of its own phases,
// summed so that none is skipped.
pattern::complex exponential_sum(const std::vector<double>& phase) {
    pattern::complex sum;
    for (const double p : phase)
        sum += pattern::exp(pattern::complex(0, p));
    return sum;
}

void BM_ExponentialFloor(benchmark::State& state) {
    const GridCase g = grid_case(int(state.range(0)));
    const std::vector<double> phase = direction_phases(g);
    for (auto _ : state)
        benchmark::DoNotOptimize(exponential_sum(phase));
    state.counters["points"] = double(phase.size());
}
BENCHMARK(BM_ExponentialFloor)->Arg(0)->Arg(1);

// The vectorised floor: the same exponentials four at a time with SLEEF's AVX2 sincos.
pattern::complex vector_exponential_sum(const std::vector<double>& phase) {
    const int n = int(phase.size());
    __m256d re = _mm256_setzero_pd(), im = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Sleef___m256d_2 sc = Sleef_sincosd4_u10avx2(_mm256_loadu_pd(&phase[i]));
        re = _mm256_add_pd(re, sc.y);
        im = _mm256_add_pd(im, sc.x);
    }
    alignas(32) double r[4], m[4];
    _mm256_store_pd(r, re);
    _mm256_store_pd(m, im);
    pattern::complex sum(r[0] + r[1] + r[2] + r[3], m[0] + m[1] + m[2] + m[3]);
    for (; i < n; ++i)
        sum += pattern::exp(pattern::complex(0, phase[i]));
    return sum;
}

void BM_VectorExponentialFloor(benchmark::State& state) {
    const GridCase g = grid_case(int(state.range(0)));
    const std::vector<double> phase = direction_phases(g);
    for (auto _ : state)
        benchmark::DoNotOptimize(vector_exponential_sum(phase));
    state.counters["points"] = double(phase.size());
}
BENCHMARK(BM_VectorExponentialFloor)->Arg(0)->Arg(1);

// One further direction (θ = 0.01, φ = π/2) of the initialised grid.
void further_direction(const GridCase& g) {
    float co = 0, cx = 0, spill = 0;
    pattern::PATTER(engine, D, g.rmin, F, 0, q, q, 0, 0.01f, 1.5707963f, g.NRADAL, co, cx, spill,
                    0);
    benchmark::DoNotOptimize(co);
}

// One further direction and a floor timed alternately in the same loop, so that their
// ratio holds up on a loaded machine.
template <class Floor>
void time_direction_over(benchmark::State& state, const GridCase& g, const Floor& floor_pass) {
    using clock = std::chrono::steady_clock;
    clock::duration direction{}, floor{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        further_direction(g);
        const auto t1 = clock::now();
        floor_pass();
        const auto t2 = clock::now();
        direction += t1 - t0;
        floor += t2 - t1;
    }
    state.counters["ratio"] = double(direction.count()) / double(floor.count());
}

// The vectorised floor against one further direction (target: at most 1.2).
void BM_DirectionOverVectorFloor(benchmark::State& state) {
    const GridCase g = grid_case(int(state.range(0)));
    const std::vector<double> phase = direction_phases(g);
    time_direction_over(state, g, [&] { benchmark::DoNotOptimize(vector_exponential_sum(phase)); });
    state.counters["points"] = double(phase.size());
    state.SetLabel("target ratio 1.2");
}
BENCHMARK(BM_DirectionOverVectorFloor)->Arg(0)->Arg(1);

// The scalar floor against one further direction.
void BM_DirectionOverFloor(benchmark::State& state) {
    const GridCase g = grid_case(int(state.range(0)));
    const std::vector<double> phase = direction_phases(g);
    time_direction_over(state, g, [&] { benchmark::DoNotOptimize(exponential_sum(phase)); });
    state.counters["points"] = double(phase.size());
}
BENCHMARK(BM_DirectionOverFloor)->Arg(0)->Arg(1);

// Ctrl-G on the start-up Gregorian design: the boresight initialisation and 101 samples.
void BM_WholeCut(benchmark::State& state) {
    const pattern::GainCutInputs in = support::startup_cut_inputs();
    float x[pattern::cut_samples], y1[pattern::cut_samples], y2[pattern::cut_samples];
    pattern::EngineState& e = engine;
    e.path = state.range(0) == 0 ? pattern::KernelPath::automatic : pattern::KernelPath::scalar;
    for (auto _ : state) {
        const pattern::GainCutResult r =
            pattern::compute_gain_cut(e, in, pattern::CutMode::full, x, y1, y2);
        benchmark::DoNotOptimize(r.max);
    }
    e.path = pattern::KernelPath::automatic;
    state.SetLabel(state.range(0) == 0 ? "vector path (target 0.35 ms)" : "scalar path");
}
BENCHMARK(BM_WholeCut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
