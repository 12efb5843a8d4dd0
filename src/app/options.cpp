#include "app/options.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "batch/pattern_commands.h"
#include "design/batch_commands.h"
#include "design/full_model.h"
#include "exchange/feed_choice.h"
#include "numeric/checked_math.h"
#include "output/fault_reporting.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/platform.h"
#include "plot/pattern_window.h"
#include "plot/plot_type.h"
#include "session/session.h"
#include "state/design_state.h"
#include "study/sweep_cli.h"

namespace {

// Commands that read their own arguments; see options.h.
// The study reads the words after its own, wherever the word stood among them.
int run_sweep(int argc, char** argv) {
    std::vector<char*> words(argv, argv + argc);
    const auto at = std::find_if(words.begin() + 1, words.end(),
                                 [](const char* w) { return std::strcmp(w, "--sweep") == 0; });
    std::rotate(words.begin() + 1, at, at + 1);
    return sweep_main(argc, words.data(), stdout, stderr);
}

const std::vector<OwnParserCommand> own_parser_commands = {{"--sweep", run_sweep}};

const char* const usage_text =
    "Usage: vortan [--scale N] [--fullscreen]   the design tool in a window\n"
    "       vortan --replay FILE                the same on the headless backend, input "
    "from FILE\n"
    "       vortan -h | --help | --version\n";

const char* const details_text =
    "\n"
    "Options may come in any order; `--opt=value` and `--opt value` are the same, and\n"
    "`--` ends the options.\n"
    "  --scale N      window pixels per screen pixel, 1 to 16 (default: the largest\n"
    "                 that fits; a larger one is reduced to it)\n"
    "  --fullscreen   start full screen (Alt+Enter switches)\n"
    "  --model M      the gain model of Ctrl-G, Ctrl-U, --pattern, --boresight and\n"
    "                 --sweep: paraboloid (the equivalent paraboloid, the default) or\n"
    "                 full (the physical optics of both reflectors)\n"
    "  --sampling S   the full model's near-field step: exact, or fast (its envelope\n"
    "                 sampled and interpolated); default fast for main reflectors 40\n"
    "                 to 1000 wavelengths across, where it was checked, else exact\n"
    "  --replay FILE  one input event per line: key N|^X|esc|enter|space|bksp|tab,\n"
    "                 ext N, type TEXT, mouse X Y, down/up [left|right|middle],\n"
    "                 wait N, snap FILE.bmp, state FILE\n"
    "\n"
    "Getting started: the program opens with the parameter dialog, pre-filled with a\n"
    "working design. Press Return on each of its nine rows (D, Vs, dc, L, ThetaE, the\n"
    "configuration, Tf, ThetaP, PhiCut; the space bar steps the configuration) to\n"
    "accept them and reach the design screen.\n"
    "\n"
    "Keys:\n"
    "  Esc, Ctrl-Q    quit\n"
    "  Ctrl-A         rescale the antenna drawing\n"
    "  Ctrl-F         feed pattern\n"
    "  Ctrl-G         gain pattern, full cut\n"
    "  Ctrl-U         boresight gain only\n"
    "  Ctrl-W         save the screen (ANTENAn.BMP) and, after Ctrl-G, the pattern\n"
    "                 table (ANTENAn.DAT); after a drag it saves nothing until the\n"
    "                 dialog is accepted again: the bell, or where no sound device\n"
    "                 sounds it, the window flashes\n"
    "  any other key  the parameter dialog (Return accepts a row, Backspace deletes)\n"
    "  mouse          drag the yellow circle on the paraboloid or at the feed\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  a refused design, or a runtime failure (no display, output not written)\n"
    "  2  bad arguments\n"
    "  3  a replay script ran out before the program quit\n";

void print_help(std::FILE* f) {
    std::fputs(usage_text, f);
    std::fputs(solve_usage_text, f);
    std::fputs(details_text, f);
}

// The antenna window's mapping, after the design variables in a state dump.
void dump_window_mappings(std::FILE* out) {
    std::fprintf(out, "screen.X0 = %.9g\n", double(screen.X0));
    std::fprintf(out, "screen.Y0 = %.9g\n", double(screen.Y0));
    std::fprintf(out, "screen.X_scale = %.9g\n", double(screen.X_scale));
    std::fprintf(out, "screen.Y_scale = %.9g\n", double(screen.Y_scale));
}

// Without a screen a math error is reported on standard error; the computation goes on
// with the replaced result as it does on the screen.
int batch_math_error(struct exception* e) {
    std::fprintf(stderr, "vortan: math error in %s(%g)\n", e->name, e->arg1);
    apply_matherr_retval(e);
    return 1;
}

// The batch commands run the system's computations as the screen does: with the
// arithmetic traps on and the fault handler installed.
void prepare_batch_arithmetic() {
    install_math_signal_handler();
    set_matherr_handler(batch_math_error);
    enable_arithmetic_traps();
}

struct CommandLine {
    enum class Mode { window, replay, solve, pattern, boresight, write_feed };
    Mode mode = Mode::window;
    bool help = false;
    bool version = false;
    platform::backends::sdl::SdlOptions window;
    std::string replay;
    DesignArgs design;
    GainModel model = GainModel::paraboloid;
    fullpo::Sampling sampling = fullpo::Sampling::automatic;
    exchange::FeedChoice feed;
};

bool is_batch(CommandLine::Mode m) {
    return m == CommandLine::Mode::solve || m == CommandLine::Mode::pattern ||
           m == CommandLine::Mode::boresight || m == CommandLine::Mode::write_feed;
}

// A CLI11 check: "" when the text passes, else what is wrong with it.
CLI::Validator rule(std::string (*check)(const std::string&), const char* description) {
    return CLI::Validator([check](std::string& text) { return check(text); }, description);
}

std::string scale_check(const std::string& text) {
    int n = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, n);
    if (r.ec == std::errc{} && r.ptr == end && n >= 1 && n <= 16) return {};
    return "invalid value '" + text + "': must be 1 to 16";
}

std::string model_check(const std::string& text) {
    GainModel m = GainModel::paraboloid;
    return parse_gain_model(text, m) ? ""
                                     : "invalid value '" + text + "': must be full or paraboloid";
}

std::string sampling_check(const std::string& text) {
    return text == "exact" || text == "fast"
               ? ""
               : "invalid value '" + text + "': must be exact or fast";
}

std::string file_name_check(const std::string& text) {
    return text.empty() ? "needs a file name" : "";
}

// --- The feed and pattern-file options ---------------------------------------------

// A whole text as a finite number.
bool parse_double(const std::string& text, double& v) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    return r.ec == std::errc{} && r.ptr == end && std::isfinite(v) && std::fabs(v) <= 1e9;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (true) {
        const size_t next = text.find(sep, at);
        parts.push_back(text.substr(at, next - at));
        if (next == std::string::npos) return parts;
        at = next + 1;
    }
}

constexpr int most_cut_samples = 100001;

bool parse_cut_phi(const std::string& text, DesignArgs& a, std::string& error) {
    for (const std::string& item : split(text, ',')) {
        double v = 0;
        if (!parse_double(item, v) || std::fabs(v) > 360) {
            error = "invalid --cut-phi '" + text +
                    "': a list of angles in degrees (-360 to 360), such as 0,45,90";
            return false;
        }
        a.cut_phi.push_back(v);
    }
    return true;
}

bool parse_cut_theta(const std::string& text, DesignArgs& a, std::string& error) {
    const std::vector<std::string> p = split(text, ':');
    double from = 0, to = 0, step = 0;
    const char* rule = "FROM:TO:STEP in degrees, -180 <= FROM <= TO <= 180, STEP > 0";
    if (p.size() != 3 || !parse_double(p[0], from) || !parse_double(p[1], to) ||
        !parse_double(p[2], step) || !(step > 0) || from < -180 || to > 180 || from > to) {
        error = "invalid --cut-theta '" + text + "': " + rule;
        return false;
    }
    const double n = std::floor((to - from) / step * (1 + 1e-12)) + 1;
    if (n > most_cut_samples) {
        error = "invalid --cut-theta '" + text + "': more than 100001 samples";
        return false;
    }
    a.cut_theta_given = true;
    a.cut_theta_from = from;
    a.cut_theta_step = step;
    a.cut_theta_count = static_cast<int>(n);
    return true;
}

struct FeedOptions {
    std::string feed, offset, write_feed, cut, cut_phi, cut_theta;
    bool budget = false;
};

void add_feed_options(CLI::App& app, FeedOptions& o) {
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    app.add_option("--feed", o.feed)->multi_option_policy(last);
    app.add_option("--feed-offset", o.offset)->multi_option_policy(last);
    app.add_option("--write-feed", o.write_feed)
        ->check(rule(file_name_check, "FILE"))
        ->multi_option_policy(last);
    app.add_flag("--budget", o.budget)->disable_flag_override();
    app.add_option("--cut", o.cut)->check(rule(file_name_check, "FILE"))->multi_option_policy(last);
    app.add_option("--cut-phi", o.cut_phi)->multi_option_policy(last);
    app.add_option("--cut-theta", o.cut_theta)->multi_option_policy(last);
}

// The mode's checks of the feed and pattern-file options, and their values.
bool read_feed_options(const CLI::App& app, const FeedOptions& o, CommandLine& cl,
                       std::string& error) {
    using Mode = CommandLine::Mode;
    const bool gain = cl.mode == Mode::pattern || cl.mode == Mode::boresight;
    if (o.budget && !gain) {
        error = "--budget needs --pattern or --boresight";
        return false;
    }
    if (app.count("--cut") > 0 && cl.mode != Mode::pattern) {
        error = "--cut needs --pattern";
        return false;
    }
    for (const char* name : {"--cut-phi", "--cut-theta"}) {
        if (app.count(name) > 0 && app.count("--cut") == 0) {
            error = std::string(name) + " needs --cut";
            return false;
        }
    }
    if (app.count("--feed-offset") > 0 && app.count("--feed") == 0) {
        error = "--feed-offset needs --feed FILE.cut";
        return false;
    }
    if (app.count("--write-feed") > 0 && cl.mode == Mode::replay) {
        error = "--write-feed cannot be used with --replay";
        return false;
    }
    exchange::FeedOffset offset;
    if (app.count("--feed-offset") > 0 && !exchange::parse_feed_offset(o.offset, offset, error))
        return false;
    if (app.count("--feed") > 0 && !exchange::parse_feed_choice(o.feed, offset, cl.feed, error))
        return false;
    cl.design.budget = o.budget;
    cl.design.cut = o.cut;
    cl.design.write_feed = o.write_feed;
    // An empty value is malformed like any other, not the display's cut.
    if (app.count("--cut-phi") > 0 && !parse_cut_phi(o.cut_phi, cl.design, error)) return false;
    if (app.count("--cut-theta") > 0 && !parse_cut_theta(o.cut_theta, cl.design, error))
        return false;
    return true;
}

// CLI11's words for a value missing after an option ("--scale: 1 required INT missing")
// or given to a flag ("--solve was given a disallowed flag override") start with the
// option's name.
std::string argument_mismatch_message(const CLI::ArgumentMismatch& e) {
    const std::string what = e.what();
    if (what.find(" required ") != std::string::npos && what.ends_with(" missing"))
        return "option '" + what.substr(0, what.find(':')) + "' needs a value";
    if (what.ends_with(" was given a disallowed flag override")) {
        const std::string name = what.substr(0, what.find(' '));
        return "option '" + std::string(name.starts_with("-") ? "" : "--") + name +
               "' takes no value";
    }
    return what;
}

// The values of the options as given, before the mode's checks put them into a
// CommandLine.
struct GivenOptions {
    bool solve = false, pattern = false, boresight = false, fullscreen = false;
    bool state = false;
    int scale = 0;
    std::string table, plot, model, sampling;
    std::vector<std::string> words;
    FeedOptions feed;
};

// The options of the program itself and of the window.
void add_program_options(CLI::App& app, CommandLine& cl, GivenOptions& o) {
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    app.add_flag("-h,--help", cl.help)->disable_flag_override();
    app.add_flag("--version", cl.version)->disable_flag_override();
    app.add_option("--scale", o.scale)
        ->check(rule(scale_check, "1 to 16"))
        ->multi_option_policy(last);
    app.add_flag("--fullscreen", o.fullscreen)->disable_flag_override();
    app.add_option("--replay", cl.replay)
        ->check(rule(file_name_check, "FILE"))
        ->multi_option_policy(last);
}

// The batch modes and their outputs.
void add_batch_options(CLI::App& app, GivenOptions& o) {
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    app.add_flag("--solve", o.solve)->disable_flag_override();
    app.add_flag("--pattern", o.pattern)->disable_flag_override();
    app.add_flag("--boresight", o.boresight)->disable_flag_override();
    app.add_flag("--state", o.state)->disable_flag_override();
    app.add_option("--table", o.table)
        ->check(rule(file_name_check, "FILE"))
        ->multi_option_policy(last);
    app.add_option("--model", o.model)
        ->check(rule(model_check, "full|paraboloid"))
        ->multi_option_policy(last);
    app.add_option("--sampling", o.sampling)
        ->check(rule(sampling_check, "exact|fast"))
        ->multi_option_policy(last);
}

// Every option. CLI11 checks the values in this order, so of two bad values the first
// declared is the one named.
void add_options(CLI::App& app, CommandLine& cl, GivenOptions& o) {
    app.set_help_flag(); // the program's own help text, below
    app.allow_extras();  // unknown options are named in the program's own words
    add_program_options(app, cl, o);
    add_batch_options(app, o);
    add_feed_options(app, o.feed);
    app.add_option("--plot", o.plot)
        ->check(rule(file_name_check, "FILE.png"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("design", o.words);
}

// CLI11's parse of argv: -1 to go on, else exit_bad_args with the message in error.
int parse_words(CLI::App& app, int argc, char** argv, std::string& error) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch& e) {
        error = argument_mismatch_message(e);
        return exit_bad_args;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return exit_bad_args;
    }
    // CLI11 keeps the `--` that ended the options among the extras.
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;
        error = "unrecognized option '" + extra + "'";
        return exit_bad_args;
    }
    return -1;
}

// One mode at a time; --write-feed alone is a mode of its own.
bool choose_mode(const CLI::App& app, const GivenOptions& o, CommandLine& cl, std::string& error) {
    struct ModeFlag {
        const char* name;
        bool given;
        CommandLine::Mode mode;
    };
    const ModeFlag modes[] = {
        {"--replay", app.count("--replay") > 0, CommandLine::Mode::replay},
        {"--solve", o.solve, CommandLine::Mode::solve},
        {"--pattern", o.pattern, CommandLine::Mode::pattern},
        {"--boresight", o.boresight, CommandLine::Mode::boresight},
    };
    const char* chosen = nullptr;
    for (const ModeFlag& m : modes) {
        if (!m.given) continue;
        if (chosen) {
            error = std::string(chosen) + " and " + m.name + " cannot be used together";
            return false;
        }
        chosen = m.name;
        cl.mode = m.mode;
    }
    // --write-feed alone writes the feed of the design and does nothing else.
    if (!chosen && app.count("--write-feed") > 0) cl.mode = CommandLine::Mode::write_feed;
    return true;
}

// The options that only some modes take, against the mode chosen; the gain model.
bool check_mode_options(const CLI::App& app, const GivenOptions& o, CommandLine& cl,
                        std::string& error) {
    const bool batch = is_batch(cl.mode);
    if (!batch && !o.words.empty()) {
        error = "unexpected argument '" + o.words.front() +
                "': design words need --solve, --pattern or --boresight";
        return false;
    }
    if (!batch && o.state) {
        error = "--state needs --solve, --pattern or --boresight";
        return false;
    }
    if (app.count("--table") > 0 && cl.mode != CommandLine::Mode::pattern) {
        error = "--table needs --pattern";
        return false;
    }

    if (app.count("--plot") > 0 && cl.mode != CommandLine::Mode::pattern) {
        error = "--plot needs --pattern";
        return false;
    }
    const std::string& plot = o.plot;
    if (app.count("--plot") > 0 &&
        (plot.size() < 4 || plot.compare(plot.size() - 4, 4, ".png") != 0)) {
        error = "--plot: the gain cut is drawn as PNG: FILE.png";
        return false;
    }
    if (!o.model.empty()) parse_gain_model(o.model, cl.model);
    if (cl.model == GainModel::full && cl.mode == CommandLine::Mode::solve) {
        error = "--model needs --pattern, --boresight or the interactive program";
        return false;
    }
    if (!o.sampling.empty() && cl.model != GainModel::full) {
        error = "--sampling needs --model full";
        return false;
    }
    if (o.sampling == "fast") cl.sampling = fullpo::Sampling::fast;
    if (o.sampling == "exact") cl.sampling = fullpo::Sampling::exact;
    return true;
}

// The window's options, and a batch mode's design from its words.
bool read_design_options(const GivenOptions& o, CommandLine& cl, std::string& error) {
    cl.window.scale = o.scale;
    cl.window.fullscreen = o.fullscreen;
    if (!is_batch(cl.mode)) return true;
    cl.design = startup_design_args();
    cl.design.state = o.state;
    cl.design.table = o.table;
    cl.design.plot = o.plot;
    return parse_design_words(o.words, cl.design, error);
}

// Reads argv into cl. Returns -1 to go on, else the exit status, with the message (or
// nothing for --help and --version) in error.
int parse_command_line(int argc, char** argv, CommandLine& cl, std::string& error) {
    CLI::App app{"", "vortan"};
    GivenOptions o;
    add_options(app, cl, o);
    if (const int status = parse_words(app, argc, argv, error); status >= 0) return status;
    if (cl.help || cl.version) return exit_done;
    if (!choose_mode(app, o, cl, error) || !check_mode_options(app, o, cl, error) ||
        !read_design_options(o, cl, error) || !read_feed_options(app, o.feed, cl, error))
        return exit_bad_args;
    return -1;
}

int run_interactive(const CommandLine& cl) {
    std::unique_ptr<platform::Backend> backend;
    if (cl.mode == CommandLine::Mode::replay) {
        std::string error;
        backend = platform::backends::headless::make_replay_backend(cl.replay, error);
        if (!backend) {
            std::fprintf(stderr, "vortan: %s\n", error.c_str());
            return exit_bad_args;
        }
    } else {
        backend = platform::backends::sdl::make_sdl_backend(cl.window);
    }
    set_session_gain_model(cl.model);
    platform::set_backend(std::move(backend));
    platform::set_state_writer(dump_design_state);
    set_state_dump_extra(dump_window_mappings);
    return vortan_main();
}

// --solve, then the feed's pattern when --write-feed asks for it.
int solve_main(const CommandLine& cl) {
    if (const int status = batch_main(cl.design, stdout, stderr)) return status;
    return cl.design.write_feed.empty() ? 0 : write_session_feed(cl.design.write_feed, stderr);
}

int run_mode(const CommandLine& cl) {
    session_feed_choice() = cl.feed;
    set_full_model_sampling(cl.sampling);
    switch (cl.mode) {
    case CommandLine::Mode::solve:
        prepare_batch_arithmetic();
        return solve_main(cl);
    case CommandLine::Mode::write_feed:
        prepare_batch_arithmetic();
        if (const int status = solve_batch_design(cl.design, stderr)) return status;
        return write_session_feed(cl.design.write_feed, stderr);
    case CommandLine::Mode::pattern:
        prepare_batch_arithmetic();
        return pattern_main(PatternKind::full_cut, cl.design, stdout, stderr, cl.model);
    case CommandLine::Mode::boresight:
        prepare_batch_arithmetic();
        return pattern_main(PatternKind::boresight, cl.design, stdout, stderr, cl.model);
    case CommandLine::Mode::window:
    case CommandLine::Mode::replay:
        break;
    }
    return run_interactive(cl);
}

// The command with a parser of its own whose word stands among the options, if any.
const OwnParserCommand* own_parser_command(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const OwnParserCommand& c : own_parser_commands)
            if (std::strcmp(argv[i], c.word) == 0) return &c;
    return nullptr;
}

} // namespace

int run_program(int argc, char** argv) {
    if (const OwnParserCommand* c = own_parser_command(argc, argv)) return c->main(argc, argv);

    CommandLine cl;
    std::string error;
    if (const int status = parse_command_line(argc, argv, cl, error); status >= 0) {
        if (status != exit_done) {
            std::fprintf(stderr, "vortan: %s\nTry 'vortan --help'\n", error.c_str());
        } else if (cl.help) {
            print_help(stdout);
        } else {
            std::printf("vortan %s\n", VORTAN_VERSION);
        }
        return status;
    }
    return run_mode(cl);
}

int finish_standard_output(int status) {
    const bool failed_before = std::ferror(stdout) != 0;
    errno = 0;
    bool ok = std::fflush(stdout) == 0;
    int err = ok ? 0 : errno;
    if (std::fclose(stdout) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if ((ok && !failed_before) || status != exit_done) return status;
    if (err != 0)
        std::fprintf(stderr, "vortan: cannot write standard output: %s\n", std::strerror(err));
    else
        std::fprintf(stderr, "vortan: cannot write standard output\n");
    return exit_failure;
}
