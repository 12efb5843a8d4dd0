#include "safefile/stop_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace safefile {

namespace {

// A temporary's path, written only by the thread that holds the slot; the handler reads
// it once it has taken the slot from `held`, so it never reads a path being written.
enum SlotState : int { free_slot, writing, held, taken };
constexpr int slot_count = 32;
constexpr std::size_t path_bytes = 4096;

struct Temporary {
    std::atomic<int> state{free_slot};
    char path[path_bytes] = {};
};

Temporary temporaries[slot_count];
std::atomic<StopHook> stop_hook{nullptr};
std::atomic<bool> installed{false};

void remove_temporaries() {
    for (Temporary& t : temporaries) {
        int expected = held;
        if (t.state.compare_exchange_strong(expected, taken)) unlink(t.path);
    }
}

extern "C" void on_stop_signal(int signal) {
    const int saved_errno = errno;
    const StopHook hook = stop_hook.load();
    if (hook && hook(signal)) {
        errno = saved_errno;
        return;
    }
    remove_temporaries();
    // Blocked while the handler runs: delivered with the default action on its return.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    errno = saved_errno;
}

void install_where_default(int signal) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0) return;
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void install_stop_signals() {
    if (installed.exchange(true)) return;
    install_where_default(SIGINT);
    install_where_default(SIGTERM);
}

void set_stop_hook(StopHook hook) {
    stop_hook.store(hook);
}

int hold_temporary(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n >= path_bytes) return -1;
    for (int i = 0; i < slot_count; ++i) {
        int expected = free_slot;
        if (!temporaries[i].state.compare_exchange_strong(expected, writing)) continue;
        std::memcpy(temporaries[i].path, path, n + 1);
        temporaries[i].state.store(held);
        return i;
    }
    return -1;
}

void release_temporary(int slot) {
    if (slot < 0 || slot >= slot_count) return;
    // Taken by the handler: the process is ending, and the slot stays as it is.
    int expected = held;
    temporaries[slot].state.compare_exchange_strong(expected, free_slot);
}

} // namespace safefile
