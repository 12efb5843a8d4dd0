#include "numeric/run_time_library.h"

#include <dlfcn.h>

#include "numeric/arithmetic_traps.h"

void* LibraryFunctions::find(const char* name, std::string* error) const {
    dlerror(); // a stale message would be taken for this lookup's
    void* function = dlsym(handle_, name);
    const char* why = dlerror(); // read even for an optional function: none left behind
    if (function == nullptr && error != nullptr)
        *error = why != nullptr ? why : std::string("no function ") + name;
    return function;
}

bool open_run_time_library(const std::string& name,
                           const std::function<bool(const LibraryFunctions&, std::string&)>& fill,
                           std::string& error) {
    ArithmeticTrapsHeld held; // the initialisers of the library and those under it
    dlerror();
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : name + ": cannot be loaded";
        return false;
    }
    if (!fill(LibraryFunctions(handle), error)) {
        dlclose(handle);
        return false;
    }
    return true;
}
