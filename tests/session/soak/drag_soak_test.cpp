// Seeded random sessions of the whole program on the headless backend: grabs of either
// handle, walks, releases, key commands and the dialog accepted as it stands, for both
// configurations and a few typed designs. Every step is replayed from the start of its
// session and must end with status 0 and nothing on standard error (a sanitizer report,
// a trapped fault, or a script the program stopped reading); its state dump must be the
// design that is drawn: handles where the antenna drawing puts them for the dumped
// design and mapping, and derived values that follow from the dumped ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "drag_geometry/drag_geometry.h"

namespace {

namespace fs = std::filesystem;

using State = std::map<std::string, double>;

struct SessionRun {
    int status = -1;
    std::string err;
    long bells = 0; // refusals and refused saves
    State state;
};

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DragSoak : public testing::Test {
  protected:
    void SetUp() override {
        const char* exe = std::getenv("VORTAN_EXE");
        if (exe == nullptr) GTEST_SKIP() << "VORTAN_EXE not set";
        exe_ = exe;
        dir_ = fs::temp_directory_path() / ("drag_soak_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // Runs the session so far, then a settling wait, a state dump and Esc.
    SessionRun run(const std::string& script) {
        std::ofstream(dir_ / "s.replay") << script << "wait 3\nstate state.txt\nkey esc\n";
        fs::remove(dir_ / "state.txt");
        const std::string cmd =
            "cd '" + dir_.string() + "' && '" + exe_ + "' --replay s.replay > out.txt 2> err.txt";
        const int rc = std::system(cmd.c_str());
        SessionRun r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
        r.err = read_text(dir_ / "err.txt");
        const std::string out = read_text(dir_ / "out.txt");
        r.bells = std::count(out.begin(), out.end(), '\a');
        std::istringstream in(read_text(dir_ / "state.txt"));
        for (std::string name, eq; in >> name >> eq;) {
            double v = 0;
            in >> v;
            if (eq == "=") r.state[name] = v;
        }
        return r;
    }

    std::string exe_;
    fs::path dir_;
};

// Where the antenna drawing puts the handles: the paraboloid point on the ray angle_b
// and the feed point F2, in screen pixels, truncated.
void expect_handles_drawn(State& s, const std::string& where) {
    State h = support::drag::handles_drawn(s);
    EXPECT_EQ(s["Xp"], h["Xp"]) << where;
    EXPECT_EQ(s["Yp"], h["Yp"]) << where;
    EXPECT_EQ(s["Xc"], h["Xc"]) << where;
    EXPECT_EQ(s["Yc"], h["Yc"]) << where;
}

// The derived values follow from the paraboloid (focus_len, Do) and the feed (beta, c),
// by the program's own equations. L is left behind by a refused paraboloid drag (the
// drag does not touch it): within two pixels' worth of wavelengths.
void expect_consistent(State& s, const std::string& where) {
    State q = support::drag::equations(s);
    EXPECT_NEAR(s["angle_e"], q["thetau_cal"], 2e-6) << where;
    EXPECT_NEAR(s["thetao"], q["thetao_cal"], 2e-6) << where;
    const double t = std::tan(s["beta"] / 2) / std::tan((s["beta"] - s["thetao"]) / 2);
    ASSERT_GT(t, 0) << where << ": a design without a conic was kept";
    EXPECT_NEAR(s["e"], q["e_cal"], 2e-6) << where;
    EXPECT_NEAR(s["alpha"], q["alpha_cal"], 2e-6) << where;
    const double vs = q["vs_cal"];
    EXPECT_NEAR(s["vs"], vs, 1e-4 * std::max(1.0, std::fabs(vs))) << where;
    const double dc = q["dc_cal"];
    EXPECT_NEAR(s["dc"], dc, 1e-4 * std::max(1.0, std::fabs(dc))) << where;
    EXPECT_NEAR(s["thetae"], q["thetae_cal"], 2e-6) << where;
    EXPECT_NEAR(s["L"], q["L_cal"], 2 / s["screen.X_scale"] + 1e-3) << where;
}

std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line;
    return s;
}

// The start-up dialog: accepted, with Cassegrain chosen, or with one value typed over
// its pre-filled text (row index, characters to erase, value).
std::string startup_dialog(int kind) {
    const std::string enter = "key enter\n";
    auto typed = [&](int row, int erase, const char* value) {
        return repeat(enter, row) + repeat("key bksp\n", erase) + "type " + value + "\n" +
               repeat(enter, 9 - row);
    };
    switch (kind) {
    case 1:
        return repeat(enter, 5) + "key space\n" + repeat(enter, 4);
    case 2:
        return typed(1, 5, "20"); // subreflector height 20
    case 3:
        return typed(3, 5, "80"); // antenna length 80
    case 4:
        return typed(0, 6, "60"); // diameter 60
    default:
        return repeat(enter, 9);
    }
}

// Commands the session presses now and then. Ctrl-F after each drag also dismisses the
// message of a refusal, whichever it meets.
const char* const mid_drag_keys[] = {"key ^A\n", "key ^F\n", "key ^U\n", "key ^W\n"};

TEST_F(DragSoak, RandomSessionsKeepTheDrawingAndTheStateTogether) {
    constexpr int sessions = 24, steps_per_session = 5;
    int steps_run = 0, dialogs_dropped = 0;
    long bells = 0, moved = 0;
    for (int seed = 1; seed <= sessions; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        std::string script = startup_dialog(seed % 5);
        SessionRun r = run(script);
        ASSERT_EQ(r.status, 0) << "seed " << seed << ": " << r.err;
        for (int step = 0; step < steps_per_session; ++step) {
            if (step > 0 && step == steps_per_session - 1) bells += r.bells;
            const std::string where =
                "seed " + std::to_string(seed) + " step " + std::to_string(step);
            std::ostringstream s;
            const bool dialog = uniform(0, 9) == 0;
            if (dialog) {
                s << "key space\n" << repeat("key enter\n", 9);
            } else {
                const bool feed = uniform(0, 1) == 1;
                int x = static_cast<int>(r.state[feed ? "Xc" : "Xp"]) + uniform(-3, 3);
                int y = static_cast<int>(r.state[feed ? "Yc" : "Yp"]) + uniform(-3, 3);
                s << "mouse " << x << ' ' << y << "\ndown\n";
                const int walk = uniform(0, 40);
                const int dx = uniform(-4, 4), dy = uniform(-4, 4);
                for (int k = 0; k < walk; ++k) {
                    x = std::clamp(x + dx + uniform(-2, 2), 0, 639);
                    y = std::clamp(y + dy + uniform(-2, 2), 0, 479);
                    s << "mouse " << x << ' ' << y << '\n';
                    if (uniform(0, 29) == 0) s << mid_drag_keys[uniform(0, 3)];
                    if (uniform(0, 3) == 0) s << "wait " << uniform(1, 3) << '\n';
                }
                s << "up\n";
                if (uniform(0, 1) == 0) s << "wait 2\n";
                s << "key ^F\n";
                if (uniform(0, 5) == 0) s << mid_drag_keys[uniform(0, 3)];
            }
            SessionRun next = run(script + s.str());
            ++steps_run;
            if (dialog && next.status == 3) {
                // The dialog refused the re-solve of a dragged design and asks again.
                ++dialogs_dropped;
                continue;
            }
            ASSERT_EQ(next.status, 0) << where << ": " << next.err << "\nscript:\n"
                                      << script << s.str();
            ASSERT_EQ(next.err, "") << where;
            script += s.str();
            r = next;
            expect_handles_drawn(r.state, where);
            expect_consistent(r.state, where);
            moved += r.state["MOVED"] != 0;
            if (HasFailure()) {
                ADD_FAILURE() << "script:\n" << script;
                return;
            }
        }
    }
    std::printf("%d steps run, %ld ending with MOVED set, %ld bells, %d dialog re-solves refused\n",
                steps_run, moved, bells, dialogs_dropped);
}

} // namespace
