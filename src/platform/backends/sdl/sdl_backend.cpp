#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/arithmetic_traps.h"
#include "platform/backends/sdl/sdl_keys.h"
#include "sdl_api.h"

// SDL, X11 and Mesa trip enabled floating-point traps: every call into them, and loading
// SDL at the window's opening (sdl_api.h), runs with the traps held (ArithmeticTrapsHeld)
// and the flags they raise discarded.

namespace platform::backends::sdl {

namespace {

constexpr int kW = Framebuffer::kWidth;
constexpr int kH = Framebuffer::kHeight;

const char* const kHowToGetADisplay =
    "; run vortan on a desktop or under xvfb-run, or use --replay FILE";

// The mouse cursor: black outline (X) around white (o), transparent elsewhere; the hot
// spot is the tip at the top-left.
constexpr int kArrowW = 12;
constexpr int kArrowH = 19;
constexpr const char* kArrow[kArrowH] = {
    "X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
    "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
    "XoooooXXXXX.", "XooXooX.....", "XoX.XooX....", "XX..XooX....", "X....XooX...",
    ".....XooX...", "......XooX..", "......XooX..", ".......XX...",
};

// The bell: a square wave of 800 Hz for 100 ms, kept quiet.
constexpr int kBellHz = 800;
constexpr int kBellMs = 100;
constexpr int16_t kBellAmplitude = 3000;

// The window's flash, where no sound device sounds the bell: white at this opacity over
// the presented picture (never in the framebuffer), for this long.
constexpr Uint8 kFlashAlpha = 112;
constexpr std::chrono::milliseconds kFlashTime{100};

bool nonempty_env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// Whether a sound device may open. Without one, SDL's ALSA fallback fills standard
// error with its complaints, so the bell then stays silent without asking SDL.
bool sound_device_likely() {
    if (nonempty_env("SDL_AUDIODRIVER") || nonempty_env("PULSE_SERVER")) return true;
    if (access("/dev/snd", F_OK) == 0) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    const std::string dir = runtime;
    return access((dir + "/pulse/native").c_str(), F_OK) == 0 ||
           access((dir + "/pipewire-0").c_str(), F_OK) == 0;
}

int clamp_x(int x) {
    return std::clamp(x, 0, kW - 1);
}
int clamp_y(int y) {
    return std::clamp(y, 0, kH - 1);
}

int button_index(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(SdlOptions options) : options_(options) {}
    ~SdlBackend() override { close(); }

    bool open(std::string& error) override;
    void close() override;
    void pump(InputSink& sink, int wait_ms) override;
    void present(const Framebuffer& fb, const CursorState& cursor) override;
    void bell() override;
    void attention() override;
    void warp_pointer(int x, int y) override;
    void confine_pointer(const PointerConfinement& confinement) override;

  private:
    bool start_video(const char* asked, std::string& error);
    bool create_window();
    bool create_renderer();
    bool create_textures();
    bool fail(std::string& error, const std::string& what);
    bool create_arrow();
    void handle(const SDL_Event& e, InputSink& sink);
    void render();
    void toggle_fullscreen();
    void open_audio();
    bool focused() const;
    void apply_confinement(bool focused);

    SdlOptions options_;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* arrow_ = nullptr;
    int scale_ = 1;
    bool fullscreen_ = false;
    bool render_due_ = false;
    CursorState cursor_;
    PointerConfinement confinement_;

    bool flashing_ = false;
    std::chrono::steady_clock::time_point flash_end_;

    bool audio_tried_ = false;
    SDL_AudioDeviceID audio_ = 0;
    std::vector<int16_t> tone_;

    KeyTranslator keys_;
    std::vector<SDL_Event> events_;
    std::vector<uint8_t> bytes_;
};

bool SdlBackend::open(std::string& error) {
    if (window_ != nullptr) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool driver_asked = asked != nullptr && *asked != '\0';
    if (!driver_asked && !nonempty_env("DISPLAY") && !nonempty_env("WAYLAND_DISPLAY")) {
        error = std::string("no display: DISPLAY is not set") + kHowToGetADisplay;
        return false;
    }

    ArithmeticTrapsHeld held; // SDL, X11 and Mesa trip enabled traps; their flags are dropped
    std::string reason;
    if (!load_sdl(reason)) {
        error = "cannot load SDL 2 (" + reason + "); install it, or use --replay FILE";
        return false;
    }
    if (!start_video(driver_asked ? asked : nullptr, error)) return false;
    if (!create_window()) return fail(error, "cannot open a window");
    if (!create_renderer()) return fail(error, "cannot draw in the window");
    if (!create_textures()) return fail(error, "cannot make a texture");
    sdl().SDL_ShowCursor(SDL_DISABLE);
    render_due_ = true;
    return true;
}

// SDL's video on the display asked for (the driver asked, if any); false, with SDL shut
// down and the message in error, when there is none that shows a picture.
bool SdlBackend::start_video(const char* asked, std::string& error) {
    const bool driver_asked = asked != nullptr;
    // The display asked for, to name it when it cannot be opened.
    const bool x11 = nonempty_env("DISPLAY");
    const char* named = std::getenv(x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
    const std::string display = named != nullptr ? named : "";

    sdl().SDL_SetHint(SDL_HINT_APP_NAME, "vortan");
    sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    sdl().SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // With only an X display named, SDL should use it or fail, not probe Wayland first
    // (which complains on standard error) or fall back to a driver that shows nothing.
    if (!driver_asked && x11 && !nonempty_env("WAYLAND_DISPLAY"))
        sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = driver_asked ? std::string("no display: SDL could not start its video (") +
                                   sdl().SDL_GetError() + ")"
                             : "no display: cannot open display " + display;
        error += kHowToGetADisplay;
        sdl().SDL_Quit();
        return false;
    }
    video_ = true;

    // Without a display SDL quietly falls back to a driver that shows nothing.
    const char* driver = sdl().SDL_GetCurrentVideoDriver();
    const std::string chosen = driver != nullptr ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") &&
        !(driver_asked && sdl().SDL_strcasecmp(asked, chosen.c_str()) == 0)) {
        close();
        error = "no display: cannot open display " + display + kHowToGetADisplay;
        return false;
    }
    return true;
}

// The window at the scale asked for, or the largest that fits the screen when that is
// smaller (said on standard error).
bool SdlBackend::create_window() {
    SDL_Rect usable{};
    const int fit =
        sdl().SDL_GetDisplayUsableBounds(0, &usable) == 0 ? fitting_scale(usable.w, usable.h) : 0;
    scale_ = window_scale(options_.scale, fit);
    if (options_.scale > scale_)
        std::fprintf(stderr,
                     "vortan: a window at --scale %d does not fit the screen (%dx%d); "
                     "using --scale %d\n",
                     options_.scale, usable.w, usable.h, scale_);
    fullscreen_ = options_.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = sdl().SDL_CreateWindow("vortan", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kW * scale_, kH * scale_, flags);
    if (window_ == nullptr) return false;
    sdl().SDL_SetWindowMinimumSize(window_, kW, kH);
    return true;
}

// An accelerated renderer, else a software one, drawing the framebuffer at whole
// multiples of its size.
bool SdlBackend::create_renderer() {
    renderer_ =
        sdl().SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr)
        renderer_ = sdl().SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    sdl().SDL_RenderSetLogicalSize(renderer_, kW, kH);
    sdl().SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    return true;
}

// The picture's texture and the cursor's.
bool SdlBackend::create_textures() {
    picture_ = sdl().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, kW, kH);
    if (picture_ == nullptr || !create_arrow()) return false;
    sdl().SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    return true;
}

bool SdlBackend::fail(std::string& error, const std::string& what) {
    error = what + " (" + sdl().SDL_GetError() + ")" + kHowToGetADisplay;
    close();
    return false;
}

bool SdlBackend::create_arrow() {
    arrow_ = sdl().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     kArrowW, kArrowH);
    if (arrow_ == nullptr) return false;
    uint32_t pixels[kArrowH][kArrowW] = {};
    for (int y = 0; y < kArrowH; ++y)
        for (int x = 0; x < kArrowW; ++x)
            pixels[y][x] = kArrow[y][x] == 'X'   ? 0xFF000000u
                           : kArrow[y][x] == 'o' ? 0xFFFFFFFFu
                                                 : 0x00000000u;
    sdl().SDL_SetTextureBlendMode(arrow_, SDL_BLENDMODE_BLEND);
    return sdl().SDL_UpdateTexture(arrow_, nullptr, pixels, kArrowW * 4) == 0;
}

void SdlBackend::close() {
    if (!video_ && audio_ == 0) return;
    ArithmeticTrapsHeld held;
    if (window_ != nullptr) sdl().SDL_SetWindowMouseRect(window_, nullptr);
    confinement_ = PointerConfinement{};
    if (audio_ != 0) sdl().SDL_CloseAudioDevice(audio_);
    if (arrow_ != nullptr) sdl().SDL_DestroyTexture(arrow_);
    if (picture_ != nullptr) sdl().SDL_DestroyTexture(picture_);
    if (renderer_ != nullptr) sdl().SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) sdl().SDL_DestroyWindow(window_);
    sdl().SDL_Quit();
    audio_ = 0;
    audio_tried_ = false;
    flashing_ = false;
    arrow_ = picture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    video_ = false;
}

void SdlBackend::pump(InputSink& sink, int wait_ms) {
    if (window_ == nullptr) return;
    events_.clear();
    {
        ArithmeticTrapsHeld held;
        SDL_Event e;
        while (sdl().SDL_PollEvent(&e) != 0)
            events_.push_back(e);
        // Always with an event to fill: SDL 2.26 mishandles a null one here.
        if (events_.empty() && wait_ms > 0 && sdl().SDL_WaitEventTimeout(&e, wait_ms) != 0) {
            events_.push_back(e);
            while (sdl().SDL_PollEvent(&e) != 0)
                events_.push_back(e);
        }
    }
    for (const SDL_Event& e : events_)
        handle(e, sink);
    if (flashing_ && std::chrono::steady_clock::now() >= flash_end_) {
        flashing_ = false;
        render_due_ = true;
    }
    if (render_due_) render();
}

void SdlBackend::handle(const SDL_Event& e, InputSink& sink) {
    switch (e.type) {
    case SDL_QUIT:
        sink.quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            apply_confinement(focused()); // the framebuffer's place in the window moved
            render_due_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            render_due_ = true;
            break;
        // The desktop pointer is free while another window has the focus.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            apply_confinement(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            apply_confinement(true);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
            (e.key.keysym.mod & KMOD_ALT) != 0) {
            if (e.key.repeat == 0) toggle_fullscreen();
            break;
        }
        [[fallthrough]];
    case SDL_TEXTINPUT:
        bytes_.clear();
        keys_.translate(e, bytes_);
        for (uint8_t b : bytes_)
            sink.key(b);
        break;
    case SDL_MOUSEMOTION:
        sink.mouse_move(clamp_x(e.motion.x), clamp_y(e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int b = button_index(e.button.button);
        if (b < 0) break;
        sink.mouse_move(clamp_x(e.button.x), clamp_y(e.button.y));
        sink.mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    default:
        break;
    }
}

void SdlBackend::present(const Framebuffer& fb, const CursorState& cursor) {
    if (picture_ == nullptr) return;
    ArithmeticTrapsHeld held;
    void* pixels = nullptr;
    int pitch = 0;
    if (sdl().SDL_LockTexture(picture_, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < kH; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < kW; ++x)
                row[x] = 0xFF000000u | screen_palette[fb.pixels[y][x] & 15];
        }
        sdl().SDL_UnlockTexture(picture_);
    }
    cursor_ = cursor;
    render();
}

// The whole picture every time, then the cursor over it (cut at the screen's edge).
void SdlBackend::render() {
    render_due_ = false;
    if (renderer_ == nullptr) return;
    ArithmeticTrapsHeld held;
    sdl().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl().SDL_RenderClear(renderer_);
    sdl().SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    if (cursor_.visible) {
        const int w = std::min(kArrowW, kW - cursor_.x);
        const int h = std::min(kArrowH, kH - cursor_.y);
        if (w > 0 && h > 0) {
            const SDL_Rect src{0, 0, w, h};
            const SDL_Rect dst{cursor_.x, cursor_.y, w, h};
            sdl().SDL_RenderCopy(renderer_, arrow_, &src, &dst);
        }
    }
    if (flashing_) {
        sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        sdl().SDL_SetRenderDrawColor(renderer_, 255, 255, 255, kFlashAlpha);
        sdl().SDL_RenderFillRect(renderer_, nullptr);
    }
    sdl().SDL_RenderPresent(renderer_);
}

bool SdlBackend::focused() const {
    ArithmeticTrapsHeld held;
    return (sdl().SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Window coordinates of a framebuffer pixel's centre go to the pointer, so that the
// pointer's next event maps back to that same pixel at any scale and letterbox.
void SdlBackend::warp_pointer(int x, int y) {
    if (window_ == nullptr || !focused()) return; // never take the pointer from another window
    ArithmeticTrapsHeld held;
    int wx = 0, wy = 0;
    sdl().SDL_RenderLogicalToWindow(renderer_, static_cast<float>(clamp_x(x)) + 0.5f,
                                    static_cast<float>(clamp_y(y)) + 0.5f, &wx, &wy);
    sdl().SDL_WarpMouseInWindow(window_, wx, wy);
}

void SdlBackend::confine_pointer(const PointerConfinement& confinement) {
    confinement_ = confinement;
    if (window_ != nullptr) apply_confinement(focused());
}

// The rectangle goes to SDL in window coordinates, from the top-left corner of its first
// framebuffer pixel to that of the pixel past its last.
void SdlBackend::apply_confinement(bool has_focus) {
    if (window_ == nullptr) return;
    ArithmeticTrapsHeld held;
    if (!confinement_.on || !has_focus) {
        sdl().SDL_SetWindowMouseRect(window_, nullptr);
        return;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    sdl().SDL_RenderLogicalToWindow(renderer_, static_cast<float>(clamp_x(confinement_.x_min)),
                                    static_cast<float>(clamp_y(confinement_.y_min)), &x0, &y0);
    sdl().SDL_RenderLogicalToWindow(renderer_, static_cast<float>(clamp_x(confinement_.x_max) + 1),
                                    static_cast<float>(clamp_y(confinement_.y_max) + 1), &x1, &y1);
    const SDL_Rect rect{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
    sdl().SDL_SetWindowMouseRect(window_, &rect);
}

void SdlBackend::toggle_fullscreen() {
    ArithmeticTrapsHeld held;
    fullscreen_ = !fullscreen_;
    sdl().SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen_) sdl().SDL_SetWindowSize(window_, kW * scale_, kH * scale_);
    render_due_ = true;
}

void SdlBackend::open_audio() {
    audio_tried_ = true;
    if (!sound_device_likely() || sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    audio_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    const int samples = want.freq * kBellMs / 1000;
    const int half_period = want.freq / kBellHz / 2;
    tone_.resize(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        tone_[static_cast<size_t>(i)] =
            (i / half_period) % 2 == 0 ? kBellAmplitude : static_cast<int16_t>(-kBellAmplitude);
}

// Silent where no sound device opens.
void SdlBackend::bell() {
    if (!video_) return;
    ArithmeticTrapsHeld held;
    if (!audio_tried_) open_audio();
    if (audio_ == 0) return;
    sdl().SDL_ClearQueuedAudio(audio_);
    sdl().SDL_QueueAudio(audio_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(int16_t)));
    sdl().SDL_PauseAudioDevice(audio_, 0);
}

// Where the bell sounds it is the signal, as for every other bell. Where no sound device
// opens, the window flashes: the presented picture lightens for a tenth of a second (the
// framebuffer, and so every snapshot and saved bitmap, stays as it is), and the desktop
// is asked for attention (SDL_FlashWindow, where SDL has it: on X11 the urgency hint,
// which SDL sets only on a window without the focus, so it is no signal alone).
void SdlBackend::attention() {
    if (window_ == nullptr) return;
    ArithmeticTrapsHeld held;
    if (!audio_tried_) open_audio();
    if (audio_ != 0) return;
    if (sdl().SDL_FlashWindow != nullptr) sdl().SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    flashing_ = true;
    flash_end_ = std::chrono::steady_clock::now() + kFlashTime;
    render();
}

} // namespace

int fitting_scale(int usable_width, int usable_height) {
    const int k = std::min(usable_width / kW, usable_height / kH);
    return std::max(k, 1);
}

int window_scale(int asked, int fit) {
    if (asked <= 0) return std::max(fit, 1);
    return fit > 0 ? std::min(asked, fit) : asked;
}

std::unique_ptr<Backend> make_sdl_backend(SdlOptions options) {
    return std::make_unique<SdlBackend>(options);
}

} // namespace platform::backends::sdl
