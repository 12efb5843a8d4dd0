// Runs the vortan program ($VORTAN_EXE) as a subprocess, as a user meets it: its exit
// status and what it writes on its two streams.
#pragma once

#include <string>
#include <vector>

namespace support {

struct ProgramRun {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

// Where the program's standard output goes: a file read back into out, the full device
// (every write fails), or nowhere (the descriptor closed).
enum class Stdout { file, full_device, closed };

// Whether a sanitizer build's leak checker runs (off: SDL's own leaks at exit).
enum class LeakCheck { off, on };

// Runs the program with args, standard input from /dev/null, in an environment without a
// display unless display names one and without leak checks unless asked for.
ProgramRun run_program(const std::vector<std::string>& args, Stdout where = Stdout::file,
                       const char* display = nullptr, LeakCheck leaks = LeakCheck::off);

} // namespace support
