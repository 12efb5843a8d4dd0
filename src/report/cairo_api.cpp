#include "cairo_api.h"

#include "numeric/run_time_library.h"
#include "report/plots.h"

namespace report {

namespace {

constexpr const char* kCairoLibrary = "libcairo.so.2";

// Every function of the table from the library; false with the first missing one's reason.
bool fill_table(const LibraryFunctions& functions, CairoApi& api, std::string& error) {
#define PLOTS_CAIRO_RESOLVE(name)                                                                  \
    if (!functions.require("cairo_" #name, api.name, error)) return false;
    PLOTS_CAIRO_FUNCTIONS(PLOTS_CAIRO_RESOLVE)
#undef PLOTS_CAIRO_RESOLVE
    return true;
}

RunTimeLibrary<CairoApi>& library() {
    static RunTimeLibrary<CairoApi> l(kCairoLibrary, fill_table);
    return l;
}

} // namespace

const CairoApi* load_cairo(std::string& error) {
    return library().load(error);
}

const CairoApi& cairo() {
    return library().table();
}

void set_cairo_library_for_tests(const std::string& name) {
    library().set_name_for_tests(name);
}

} // namespace report
