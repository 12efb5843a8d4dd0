#include "sdl_api.h"

#include <dlfcn.h>

namespace platform::backends::sdl {

namespace {

SdlApi loaded_table;

// The function of that name in the library into slot; false, with the reason, without it.
template <typename Function>
bool find(void* handle, const char* library, const char* name, Function& slot, std::string& error) {
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    if (slot != nullptr) return true;
    const char* why = dlerror();
    error = why != nullptr ? why : std::string(library) + ": no function " + name;
    return false;
}

} // namespace

bool resolve_sdl(const char* library, SdlApi& table, std::string& error) {
    dlerror(); // a stale message would be taken for this call's
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : std::string(library) + ": cannot be loaded";
        return false;
    }
    SdlApi found;
#define VORTAN_SDL_FIND(name)                                                                      \
    if (!find(handle, library, #name, found.name, error)) {                                        \
        dlclose(handle);                                                                           \
        return false;                                                                              \
    }
    VORTAN_SDL_FUNCTIONS(VORTAN_SDL_FIND)
#undef VORTAN_SDL_FIND
#define VORTAN_SDL_FIND_OPTIONAL(name)                                                             \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name));
    VORTAN_SDL_OPTIONAL_FUNCTIONS(VORTAN_SDL_FIND_OPTIONAL)
#undef VORTAN_SDL_FIND_OPTIONAL
    dlerror(); // a missing optional function leaves its message behind
    table = found;
    return true;
}

bool load_sdl(std::string& error) {
    static bool loaded = false;
    if (!loaded) loaded = resolve_sdl(kSdlLibrary, loaded_table, error);
    return loaded;
}

const SdlApi& sdl() {
    return loaded_table;
}

} // namespace platform::backends::sdl
