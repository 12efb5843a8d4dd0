// SDL's functions, looked up at run time: the program does not link SDL, so that the
// commands without a window start without loading it and the libraries it needs. The
// backend calls SDL through this table (sdl().SDL_Init(...)); <SDL.h> gives the types.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::backends::sdl {

// Every SDL function that the backend calls.
#define VORTAN_SDL_FUNCTIONS(X)                                                                    \
    X(SDL_ClearQueuedAudio)                                                                        \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_CreateRenderer)                                                                          \
    X(SDL_CreateTexture)                                                                           \
    X(SDL_CreateWindow)                                                                            \
    X(SDL_DestroyRenderer)                                                                         \
    X(SDL_DestroyTexture)                                                                          \
    X(SDL_DestroyWindow)                                                                           \
    X(SDL_GetCurrentVideoDriver)                                                                   \
    X(SDL_GetDisplayUsableBounds)                                                                  \
    X(SDL_GetError)                                                                                \
    X(SDL_GetWindowFlags)                                                                          \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_LockTexture)                                                                             \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_PollEvent)                                                                               \
    X(SDL_QueueAudio)                                                                              \
    X(SDL_Quit)                                                                                    \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_RenderClear)                                                                             \
    X(SDL_RenderCopy)                                                                              \
    X(SDL_RenderFillRect)                                                                          \
    X(SDL_RenderLogicalToWindow)                                                                   \
    X(SDL_RenderPresent)                                                                           \
    X(SDL_RenderSetIntegerScale)                                                                   \
    X(SDL_RenderSetLogicalSize)                                                                    \
    X(SDL_SetHint)                                                                                 \
    X(SDL_SetRenderDrawBlendMode)                                                                  \
    X(SDL_SetRenderDrawColor)                                                                      \
    X(SDL_SetTextureBlendMode)                                                                     \
    X(SDL_SetTextureScaleMode)                                                                     \
    X(SDL_SetWindowFullscreen)                                                                     \
    X(SDL_SetWindowMinimumSize)                                                                    \
    X(SDL_SetWindowMouseRect)                                                                      \
    X(SDL_SetWindowSize)                                                                           \
    X(SDL_ShowCursor)                                                                              \
    X(SDL_UnlockTexture)                                                                           \
    X(SDL_UpdateTexture)                                                                           \
    X(SDL_WaitEventTimeout)                                                                        \
    X(SDL_WarpMouseInWindow)                                                                       \
    X(SDL_strcasecmp)

// Functions of later SDL versions that the backend does without: null where the library
// lacks them (SDL_FlashWindow came with 2.0.16).
#define VORTAN_SDL_OPTIONAL_FUNCTIONS(X) X(SDL_FlashWindow)

struct SdlApi {
#define VORTAN_SDL_POINTER(name) decltype(&::name) name = nullptr;
    VORTAN_SDL_FUNCTIONS(VORTAN_SDL_POINTER)
    VORTAN_SDL_OPTIONAL_FUNCTIONS(VORTAN_SDL_POINTER)
#undef VORTAN_SDL_POINTER
};

// The library that the program loads, by its run-time name.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Opens SDL and fills the table, the first time only (a failure is tried again at the next
// call; numeric/run_time_library.h). Null with the reason (the loader's) when the library
// does not load or lacks one of the functions (the first one); an optional function it
// lacks stays null.
const SdlApi* load_sdl(std::string& error);

// The table that load_sdl loaded.
const SdlApi& sdl();

} // namespace platform::backends::sdl
