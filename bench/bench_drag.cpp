// A long drag replayed through the interactive loop on the headless backend: the time
// per cursor movement (one geometry update, one check, the rubber bands erased and
// drawn again, the readout), with the arithmetic traps on as in the program.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "device/graphics.h"
#include "display/plot_type.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "session/session.h"
#include "state/design_state.h"

namespace {

// The start-up design accepted, then the handle at (hx, hy) grabbed and walked back and
// forth to (hx + dx, hy + dy) and back, one pixel of x a movement, and released.
std::string drag_script(int hx, int hy, int dx, int dy, int movements) {
    std::ostringstream s;
    for (int i = 0; i < 9; ++i)
        s << "key enter\n";
    s << "mouse " << hx << ' ' << hy << "\ndown\n";
    const int span = dx < 0 ? -dx : dx;
    for (int k = 1; k <= movements; ++k) {
        const int phase = k % (2 * span);
        const int along = phase <= span ? phase : 2 * span - phase; // 0 ... span ... 0
        s << "mouse " << hx + (dx < 0 ? -along : along) << ' ' << hy + dy * along / span << '\n';
    }
    s << "wait 2\nup\nwait 3\nkey esc\n";
    return s.str();
}

void run_drag(benchmark::State& state, int hx, int hy, int dx, int dy) {
    const int movements = static_cast<int>(state.range(0));
    const std::string script = drag_script(hx, hy, dx, dy, movements);
    for (auto _ : state) {
        state.PauseTiming();
        reset_design_state();
        std::string error;
        platform::set_backend(
            platform::backends::headless::make_replay_backend_from_text(script, "drag", error));
        screen_setup1(); // opens the screen and accepts the start-up dialog
        state.ResumeTiming();
        run1();
        state.PauseTiming();
        closegraph();
        state.ResumeTiming();
    }
    state.counters["per_movement"] = benchmark::Counter(
        static_cast<double>(movements),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The Gregorian paraboloid's lower point, up and left of its handle (86, 257).
void BM_DragParaboloid(benchmark::State& state) {
    run_drag(state, 86, 257, -30, -20);
}
// The Gregorian feed, down and left of its handle (149, 288).
void BM_DragFeed(benchmark::State& state) {
    run_drag(state, 149, 289, -30, 12);
}

BENCHMARK(BM_DragParaboloid)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFeed)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
