#include "sdl_api.h"

#include "numeric/run_time_library.h"

namespace platform::backends::sdl {

namespace {

// Every function of the table from the library; false with the first missing one's reason.
bool fill_table(const LibraryFunctions& functions, SdlApi& table, std::string& error) {
#define VORTAN_SDL_FIND(name)                                                                      \
    if (!functions.require(#name, table.name, error)) return false;
    VORTAN_SDL_FUNCTIONS(VORTAN_SDL_FIND)
#undef VORTAN_SDL_FIND
#define VORTAN_SDL_FIND_OPTIONAL(name) functions.optional(#name, table.name);
    VORTAN_SDL_OPTIONAL_FUNCTIONS(VORTAN_SDL_FIND_OPTIONAL)
#undef VORTAN_SDL_FIND_OPTIONAL
    return true;
}

RunTimeLibrary<SdlApi>& library() {
    static RunTimeLibrary<SdlApi> l(kSdlLibrary, fill_table);
    return l;
}

} // namespace

const SdlApi* load_sdl(std::string& error) {
    return library().load(error);
}

const SdlApi& sdl() {
    return library().table();
}

} // namespace platform::backends::sdl
