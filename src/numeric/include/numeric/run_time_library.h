// Libraries the program opens at run time (dlopen) instead of linking them: SDL for the
// window, Cairo for the report plots. The program's dynamic section names neither, so the
// commands that need neither start where they are not installed, without loading them and
// the libraries under them. Both load through here, in the same way: under one lock per
// library, with the program's traps held while the library's initialisers run (the flags
// they raise dropped), the library kept loaded once its table is filled, and a failure
// tried again at the next call.
#pragma once

#include <functional>
#include <mutex>
#include <string>

// The functions of one opened library, looked up by name.
class LibraryFunctions {
  public:
    explicit LibraryFunctions(void* handle) : handle_(handle) {}

    // The function of that name into slot; false, with the loader's reason, without it.
    template <typename Function>
    bool require(const char* name, Function& slot, std::string& error) const {
        slot = reinterpret_cast<Function>(find(name, &error));
        return slot != nullptr;
    }
    // The function of that name, or null where the library lacks it (a later version's).
    template <typename Function> void optional(const char* name, Function& slot) const {
        slot = reinterpret_cast<Function>(find(name, nullptr));
    }

  private:
    void* find(const char* name, std::string* error) const;
    void* handle_ = nullptr;
};

// Opens the library of that run-time name, with the traps held, and calls fill with its
// functions; false, with the reason (the loader's, or fill's), when it does not load or
// fill fails, and the library is closed again then.
bool open_run_time_library(const std::string& name,
                           const std::function<bool(const LibraryFunctions&, std::string&)>& fill,
                           std::string& error);

// One library's table of functions (Table: a struct of function pointers), filled by
// fill(functions, table, error) at the first load that succeeds and kept for the life of
// the process.
template <typename Table> class RunTimeLibrary {
  public:
    using Fill = bool (*)(const LibraryFunctions&, Table&, std::string&);

    RunTimeLibrary(const char* name, Fill fill) : default_name_(name), name_(name), fill_(fill) {}

    // The table, or null with the reason when the library cannot be loaded.
    const Table* load(std::string& error) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!loaded_) {
            Table found{};
            const auto fill_found = [&](const LibraryFunctions& f, std::string& e) {
                return fill_(f, found, e);
            };
            if (!open_run_time_library(name_, fill_found, error)) return nullptr;
            table_ = found;
            loaded_ = true;
        }
        return &table_;
    }

    // The table that load filled: only after it has returned non-null.
    const Table& table() const { return table_; }

    // For the tests of a start without the library: the name the next load opens in place
    // of the library's own ("" restores it); forgets the table loaded. Call it while
    // nothing uses the table.
    void set_name_for_tests(const std::string& name) {
        const std::lock_guard<std::mutex> lock(mutex_);
        name_ = name.empty() ? default_name_ : name;
        loaded_ = false;
        table_ = Table{};
    }

  private:
    std::mutex mutex_;
    const std::string default_name_;
    std::string name_;
    Fill fill_ = nullptr;
    bool loaded_ = false;
    Table table_{};
};
