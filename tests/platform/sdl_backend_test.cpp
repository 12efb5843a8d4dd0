// The window backend without a display: key translation (SDL's dummy video driver and
// SDL_PushEvent), pointer events, the window-close exit, the no-display failure and the
// program's failure without SDL.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "numeric/arithmetic_traps.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/backends/sdl/sdl_keys.h"
#include "platform/platform.h"
#include "support/program_run.h"

namespace {

using platform::backends::sdl::KeyTranslator;
using platform::backends::sdl::make_sdl_backend;

class RecordingSink : public platform::InputSink {
  public:
    std::vector<int> keys;
    std::vector<std::string> mouse;
    bool quit_seen = false;

    void key(uint8_t code) override { keys.push_back(code); }
    void mouse_move(int x, int y) override {
        mouse.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void mouse_button(int b, bool down) override {
        mouse.push_back((down ? "down " : "up ") + std::to_string(b));
    }
    void quit() override { quit_seen = true; }
    platform::InputRequest request() const override { return platform::InputRequest::key_test; }
    bool all_read() const override { return true; }
    void end_of_script(const std::string&, int) override {}
};

SDL_Event key_down(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    return e;
}

struct KeyCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<int> codes;
};

// Each case: the events one key press gives on the keyboard, and the console bytes.
std::vector<KeyCase> key_cases() {
    const Uint16 none = KMOD_NONE, shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL, alt = KMOD_LALT;
    return {
        {"Return", {key_down(SDLK_RETURN, SDL_SCANCODE_RETURN, none)}, {13}},
        {"Ctrl-Return", {key_down(SDLK_RETURN, SDL_SCANCODE_RETURN, ctrl)}, {10}},
        {"Esc", {key_down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, none)}, {27}},
        {"Backspace", {key_down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, none)}, {8}},
        {"Ctrl-Backspace", {key_down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, ctrl)}, {127}},
        {"Tab", {key_down(SDLK_TAB, SDL_SCANCODE_TAB, none)}, {9}},
        {"Shift-Tab", {key_down(SDLK_TAB, SDL_SCANCODE_TAB, shift)}, {0, 15}},
        {"Ctrl-A", {key_down(SDLK_a, SDL_SCANCODE_A, ctrl)}, {1}},
        {"Ctrl-Q", {key_down(SDLK_q, SDL_SCANCODE_Q, KMOD_RCTRL)}, {17}},
        {"Ctrl-Z", {key_down(SDLK_z, SDL_SCANCODE_Z, ctrl)}, {26}},
        // the layout's letter for Ctrl: on AZERTY the key at Q's place is 'a'
        {"Ctrl-a on AZERTY", {key_down(SDLK_a, SDL_SCANCODE_Q, ctrl)}, {1}},
        {"a", {key_down(SDLK_a, SDL_SCANCODE_A, none), text("a")}, {'a'}},
        {"Shift-a", {key_down(SDLK_a, SDL_SCANCODE_A, shift), text("A")}, {'A'}},
        {"space", {key_down(SDLK_SPACE, SDL_SCANCODE_SPACE, none), text(" ")}, {32}},
        {"non-ASCII text", {text("\xc3\xa9")}, {}},
        {"F1", {key_down(SDLK_F1, SDL_SCANCODE_F1, none)}, {0, 59}},
        {"F10", {key_down(SDLK_F10, SDL_SCANCODE_F10, none)}, {0, 68}},
        {"Shift-F1", {key_down(SDLK_F1, SDL_SCANCODE_F1, shift)}, {0, 84}},
        {"Ctrl-F2", {key_down(SDLK_F2, SDL_SCANCODE_F2, ctrl)}, {0, 95}},
        {"Alt-F3", {key_down(SDLK_F3, SDL_SCANCODE_F3, alt)}, {0, 106}},
        {"F11", {key_down(SDLK_F11, SDL_SCANCODE_F11, none)}, {0, 133}},
        {"F12", {key_down(SDLK_F12, SDL_SCANCODE_F12, none)}, {0, 134}},
        {"Home", {key_down(SDLK_HOME, SDL_SCANCODE_HOME, none)}, {0, 71}},
        {"Up", {key_down(SDLK_UP, SDL_SCANCODE_UP, none)}, {0, 72}},
        {"PgUp", {key_down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, none)}, {0, 73}},
        {"Left", {key_down(SDLK_LEFT, SDL_SCANCODE_LEFT, none)}, {0, 75}},
        {"Right", {key_down(SDLK_RIGHT, SDL_SCANCODE_RIGHT, none)}, {0, 77}},
        {"End", {key_down(SDLK_END, SDL_SCANCODE_END, none)}, {0, 79}},
        {"Down", {key_down(SDLK_DOWN, SDL_SCANCODE_DOWN, none)}, {0, 80}},
        {"PgDn", {key_down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, none)}, {0, 81}},
        {"Ins", {key_down(SDLK_INSERT, SDL_SCANCODE_INSERT, none)}, {0, 82}},
        {"Del", {key_down(SDLK_DELETE, SDL_SCANCODE_DELETE, none)}, {0, 83}},
        {"Ctrl-Left", {key_down(SDLK_LEFT, SDL_SCANCODE_LEFT, ctrl)}, {0, 115}},
        // Alt: the physical key's scan code, and its text event dropped
        {"Alt-Q", {key_down(SDLK_q, SDL_SCANCODE_Q, alt), text("q")}, {0, 16}},
        {"Alt-P", {key_down(SDLK_p, SDL_SCANCODE_P, alt), text("p")}, {0, 25}},
        {"Alt-A", {key_down(SDLK_a, SDL_SCANCODE_A, alt), text("a")}, {0, 30}},
        {"Alt-L", {key_down(SDLK_l, SDL_SCANCODE_L, alt), text("l")}, {0, 38}},
        {"Alt-Z", {key_down(SDLK_z, SDL_SCANCODE_Z, alt), text("z")}, {0, 44}},
        {"Alt-M", {key_down(SDLK_m, SDL_SCANCODE_M, alt), text("m")}, {0, 50}},
        {"Alt on AZERTY's A key", {key_down(SDLK_q, SDL_SCANCODE_A, alt), text("q")}, {0, 30}},
        {"Alt-1", {key_down(SDLK_1, SDL_SCANCODE_1, alt), text("1")}, {0, 120}},
        // right Alt is AltGr: its character stands
        {"AltGr-q", {key_down(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT), text("@")}, {'@'}},
        // keypad: navigation with NumLock off, the digit's text with it on
        {"KP7 NumLock off", {key_down(SDLK_KP_7, SDL_SCANCODE_KP_7, none)}, {0, 71}},
        {"KP7 NumLock on", {key_down(SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM), text("7")}, {'7'}},
        {"KP. NumLock off", {key_down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, none)}, {0, 83}},
        {"KP Enter", {key_down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM)}, {13}},
        {"Ctrl-[", {key_down(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, ctrl)}, {27}},
        {"Ctrl-2", {key_down(SDLK_2, SDL_SCANCODE_2, ctrl)}, {0, 3}},
        {"Ctrl-9 (no code)", {key_down(SDLK_9, SDL_SCANCODE_9, ctrl), text("9")}, {}},
        {"Shift alone", {key_down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, shift)}, {}},
    };
}

TEST(SdlKeys, TranslationTable) {
    for (const KeyCase& c : key_cases()) {
        KeyTranslator t;
        std::vector<uint8_t> out;
        for (const SDL_Event& e : c.events)
            t.translate(e, out);
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.codes) << c.name;
    }
}

TEST(SdlBackend, FittingScaleIsTheLargestWholeFactor) {
    using platform::backends::sdl::fitting_scale;
    EXPECT_EQ(fitting_scale(1600, 1200), 2);
    EXPECT_EQ(fitting_scale(1920, 1050), 2); // the height decides
    EXPECT_EQ(fitting_scale(3840, 2100), 4);
    EXPECT_EQ(fitting_scale(600, 400), 1); // never below 1
}

// A scale asked for that does not fit is reduced to the one that fits; with the screen's
// size unknown (fit 0) the asked one stands.
TEST(SdlBackend, AnAskedScaleIsReducedToFit) {
    using platform::backends::sdl::window_scale;
    EXPECT_EQ(window_scale(4, 2), 2);
    EXPECT_EQ(window_scale(2, 2), 2);
    EXPECT_EQ(window_scale(1, 2), 1);
    EXPECT_EQ(window_scale(0, 3), 3);
    EXPECT_EQ(window_scale(0, 0), 1);
    EXPECT_EQ(window_scale(16, 0), 16);
}

class EnvGuard {
  public:
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        if (v != nullptr) saved_ = v, had_ = true;
    }
    ~EnvGuard() {
        if (had_)
            setenv(name_, saved_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

class DummyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        backend = make_sdl_backend({});
        std::string error;
        ASSERT_TRUE(backend->open(error)) << error;
    }
    void TearDown() override { backend->close(); }
    static void push(SDL_Event e) {
        ArithmeticTrapsHeld held;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    EnvGuard driver_{"SDL_VIDEODRIVER"};
    std::unique_ptr<platform::Backend> backend;
    RecordingSink sink;
};

TEST_F(DummyWindow, PushedEventsRoundTripThroughTheBackend) {
    push(key_down(SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL));
    push(key_down(SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE));
    push(key_down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT));
    push(text("x")); // Alt's text: dropped
    push(key_down(SDLK_b, SDL_SCANCODE_B, KMOD_NONE));
    push(text("b"));
    backend->pump(sink, 0);
    EXPECT_EQ(sink.keys, (std::vector<int>{17, 0, 63, 0, 45, 'b'}));
}

TEST_F(DummyWindow, PointerEventsAreClampedToTheScreen) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 700; // in the letterbox
    m.motion.y = -3;
    push(m);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.x = 12;
    b.button.y = 500;
    push(b);
    b.type = SDL_MOUSEBUTTONUP;
    b.button.button = SDL_BUTTON_MIDDLE;
    push(b);
    backend->pump(sink, 0);
    EXPECT_EQ(sink.mouse, (std::vector<std::string>{"move 639 0", "move 12 479", "down 1",
                                                    "move 12 479", "up 2"}));
}

TEST_F(DummyWindow, IdlePumpWaitsAndReturnsEmpty) {
    backend->pump(sink, 12);
    EXPECT_TRUE(sink.keys.empty());
    EXPECT_FALSE(sink.quit_seen);
}

TEST_F(DummyWindow, BellIsSilentOrSoundsWithoutFailing) {
    backend->bell(); // a sound device here or not: either way the window goes on
    backend->bell();
    backend->pump(sink, 0);
    EXPECT_FALSE(sink.quit_seen);
}

// The presented picture's pixel (x, y) as 0xRRGGBB, read back from the window.
uint32_t presented_pixel(int x, int y) {
    ArithmeticTrapsHeld held;
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && window == nullptr; ++id)
        window = SDL_GetWindowFromID(id);
    SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
    uint32_t p = 0xDEADBEEF;
    const SDL_Rect r{x, y, 1, 1};
    if (renderer == nullptr ||
        SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0)
        return 0xDEADBEEF;
    return p & 0xFFFFFF;
}

// Without a sound device the bell is silent and the request for attention flashes the
// window: the presented picture lightens for a tenth of a second, the framebuffer stays
// as it is, and SDL_FlashWindow is asked (which the dummy driver cannot do, and says so).
// With a sound device (SDL's audio started) the bell is the signal and nothing flashes.
TEST_F(DummyWindow, AttentionFlashesTheWindowWhereNoSoundDeviceSoundsTheBell) {
    platform::Framebuffer& fb = platform::framebuffer();
    fb.clear();
    const uint64_t generation = fb.generation;
    backend->present(fb, {});
    ASSERT_EQ(presented_pixel(100, 100), 0x000000u);
    backend->bell();
    {
        ArithmeticTrapsHeld held;
        SDL_ClearError();
    }
    backend->attention();
    std::string error;
    bool sound = false;
    {
        ArithmeticTrapsHeld held;
        error = SDL_GetError();
        sound = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    }
    EXPECT_EQ(error, sound ? "" : "That operation is not supported");
    EXPECT_EQ(presented_pixel(100, 100), sound ? 0x000000u : 0x707070u);
    EXPECT_EQ(fb.generation, generation);
    EXPECT_EQ(fb.get(100, 100), 0);

    backend->pump(sink, 0);
    usleep(150000);
    backend->pump(sink, 0); // past the flash: the picture again
    EXPECT_EQ(presented_pixel(100, 100), 0x000000u);
    EXPECT_FALSE(sink.quit_seen);
}

TEST_F(DummyWindow, ClosingTheWindowEndsTheProgramWithStatus0) {
    EXPECT_EXIT(
        {
            platform::set_backend(make_sdl_backend({}));
            std::string error;
            if (!platform::open_graphics(error)) std::exit(9);
            SDL_Event q{};
            q.type = SDL_QUIT;
            push(q);
            platform::key_waiting();
            std::exit(8);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SdlBackend, OpenFailsWithoutADisplay) {
    EnvGuard display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    EXPECT_FALSE(make_sdl_backend({})->open(error));
    EXPECT_EQ(error, "no display: DISPLAY is not set; run vortan on a desktop or under "
                     "xvfb-run, or use --replay FILE");

    // A display that cannot be reached: SDL falls back to a driver that shows nothing.
    setenv("DISPLAY", ":97", 1);
    error.clear();
    EXPECT_FALSE(make_sdl_backend({})->open(error));
    EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
}

// The program loads SDL by name when its window opens: a library of that name first on
// the search path that is no library, or one without SDL's functions, fails the opening
// with the loader's reason, as a missing display does.
TEST(SdlBackend, TheProgramFailsToOpenItsWindowWithoutSdl) {
    Dl_info libc{};
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "gnu_get_libc_version"), &libc), 0);
    const std::filesystem::path dir = ::testing::TempDir() + "/no_sdl_" + std::to_string(getpid());
    const std::filesystem::path fake = dir / "libSDL2-2.0.so.0";
    struct Case {
        const char* what;
        bool library; // the C library under SDL's name; else a text file
        std::string reason;
    };
    const Case cases[] = {{"no library", false, fake.string()},
                          {"no SDL functions", true, ": SDL_"}};
    EnvGuard search("LD_LIBRARY_PATH");
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.library)
            std::filesystem::create_symlink(libc.dli_fname, fake);
        else
            std::ofstream(fake) << "not a library\n";
        setenv("LD_LIBRARY_PATH", dir.c_str(), 1);
        const support::ProgramRun run = support::run_program({}, support::Stdout::file, ":97");
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out.rfind("Graphics error: cannot load SDL 2 (", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("); install it, or use --replay FILE\n"), std::string::npos)
            << run.out;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
