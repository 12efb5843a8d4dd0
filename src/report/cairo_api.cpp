#include "cairo_api.h"

#include <dlfcn.h>
#include <mutex>

#include "numeric/arithmetic_traps.h"
#include "report/plots.h"

namespace report {

namespace {

constexpr const char* default_library = "libcairo.so.2";

struct Loader {
    std::mutex mutex;
    std::string library = default_library;
    bool loaded = false;
    CairoApi api;
};

Loader& loader() {
    static Loader l;
    return l;
}

// One function of the library into its slot; false with the loader's reason when missing.
template <class F> bool resolve(void* handle, const char* name, F& slot, std::string& error) {
    dlerror();
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (slot) return true;
    const char* why = dlerror();
    error = why ? why : std::string("no ") + name;
    return false;
}

// Opens the library and resolves every function; false with the first failure's reason.
// Once resolved the library stays loaded for the life of the process.
bool open_library(const std::string& library, CairoApi& api, std::string& error) {
    // The initialisers of the library and of those under it run here, with the program's
    // traps on: they are held meanwhile, and the flags raised dropped.
    ArithmeticTrapsHeld held;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot load " + library;
        return false;
    }
#define PLOTS_CAIRO_RESOLVE(name)                                                                  \
    if (!resolve(handle, "cairo_" #name, api.name, error)) {                                       \
        dlclose(handle);                                                                           \
        return false;                                                                              \
    }
    PLOTS_CAIRO_FUNCTIONS(PLOTS_CAIRO_RESOLVE)
#undef PLOTS_CAIRO_RESOLVE
    return true;
}

} // namespace

const CairoApi* load_cairo(std::string& error) {
    Loader& l = loader();
    const std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.loaded) {
        CairoApi api;
        if (!open_library(l.library, api, error)) return nullptr;
        l.api = api;
        l.loaded = true;
    }
    return &l.api;
}

const CairoApi& cairo() {
    return loader().api;
}

void set_cairo_library_for_tests(const std::string& name) {
    Loader& l = loader();
    const std::lock_guard<std::mutex> lock(l.mutex);
    l.library = name.empty() ? default_library : name;
    l.loaded = false;
    l.api = CairoApi{};
}

} // namespace report
