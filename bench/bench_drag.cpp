// A long drag replayed through the interactive loop on the headless backend: the time
// per cursor movement (one geometry update, one check, the rubber bands erased and
// drawn again, the readout), with the arithmetic traps on as in the program. In live
// mode after Ctrl-G, a movement also computes and draws the equivalent paraboloid's
// full cut; with the full model, a steady drag in real time counts the live pictures
// the background computation delivers in a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

#include "device/graphics.h"
#include "display/plot_type.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "session/live.h"
#include "session/session.h"
#include "state/design_state.h"

namespace {

// The start-up design accepted, then the handle at (hx, hy) grabbed and walked back and
// forth to (hx + dx, hy + dy) and back, one pixel of x a movement, and released.
std::string drag_script(int hx, int hy, int dx, int dy, int movements, const char* before = "") {
    std::ostringstream s;
    for (int i = 0; i < 9; ++i)
        s << "key enter\n";
    s << before;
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

void run_drag(benchmark::State& state, int hx, int hy, int dx, int dy, bool live = false) {
    const int movements = static_cast<int>(state.range(0));
    const std::string script =
        drag_script(hx, hy, dx, dy, movements, live ? "key ^G\nwait 300\n" : "");
    set_session_live(live);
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

// The same drags in live mode after Ctrl-G: each movement draws the live full cut.
void BM_LiveDragParaboloid(benchmark::State& state) {
    run_drag(state, 86, 257, -30, -20, true);
    set_session_live(false);
}
void BM_LiveDragFeed(benchmark::State& state) {
    run_drag(state, 149, 289, -30, 12, true);
    set_session_live(false);
}

// A steady drag of the paraboloid's handle in real time, a movement every 1/rate s back
// and forth over 30 pixels, for 3 s in live mode with the full model after Ctrl-G: the
// live pictures drawn per second. The loop's own passes run between the movements.
void BM_LiveFullModelPictures(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    const double rate = static_cast<double>(state.range(0));
    const double seconds = 3;
    set_session_gain_model(GainModel::full);
    set_session_live(true);
    long pictures = 0;
    for (auto _ : state) {
        reset_design_state();
        std::string error;
        std::string script;
        for (int i = 0; i < 9; ++i)
            script += "key enter\n";
        for (int i = 0; i < 1000; ++i)
            script += "wait 1000000\n"; // the loop's passes until the drag's time is up
        platform::set_backend(
            platform::backends::headless::make_replay_backend_from_text(script, "live", error));
        screen_setup1();
        platform::set_settle_hook(nullptr); // the pictures as they come, none waited for
        key_command(platform::keys::ctrl('G'));
        const clock::time_point start = clock::now();
        int x = 86, y = 257;
        bool down = true;
        MouseServices mouse;
        mouse.status = [&] { return MouseStatus{down ? 1 : 0, x, y}; };
        mouse.release_data = [&](int) { return MouseRelease{down ? 0 : 1, x, y}; };
        Session session(screen, mouse);
        const long before = live_pictures_drawn();
        for (;;) {
            const double t = std::chrono::duration<double>(clock::now() - start).count();
            if (t > seconds) break;
            const int k = static_cast<int>(t * rate) % 60;
            const int along = k <= 30 ? k : 60 - k;
            x = 86 - along;
            y = 257 - along * 2 / 3;
            session.pass();
        }
        pictures += live_pictures_drawn() - before;
        down = false;
        session.pass();
        closegraph();
    }
    state.counters["pictures_per_s"] =
        benchmark::Counter(static_cast<double>(pictures) / seconds / state.iterations());
    set_session_live(false);
    set_session_gain_model(GainModel::paraboloid);
}

BENCHMARK(BM_DragParaboloid)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFeed)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveDragParaboloid)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveDragFeed)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFullModelPictures)
    ->Arg(20)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
