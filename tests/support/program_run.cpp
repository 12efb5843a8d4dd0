#include "support/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace support {

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

ProgramRun run_program(const std::vector<std::string>& args, Stdout where, const char* display,
                       LeakCheck leaks) {
    const char* exe = std::getenv("VORTAN_EXE");
    if (exe == nullptr) {
        ADD_FAILURE() << "VORTAN_EXE is not set";
        return {};
    }
    // ctest runs the tests of a program side by side: one pair of files each.
    const std::string stem = ::testing::TempDir() + "/program_run_" + std::to_string(getpid());
    const std::string out_path = stem + "_out.txt", err_path = stem + "_err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        if (where == Stdout::closed) {
            close(1);
        } else {
            // The program's own standard output goes to the full device; nothing else
            // writes there.
            const int out = where == Stdout::full_device
                                ? open("/dev/full", O_WRONLY)
                                : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
        }
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        setenv("ASAN_OPTIONS", leaks == LeakCheck::on ? "detect_leaks=1" : "detect_leaks=0", 1);
        std::vector<char*> argv{const_cast<char*>(exe)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe, argv.data());
        _exit(127);
    }
    ProgramRun r;
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return r;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (where == Stdout::file) r.out = read_all(out_path);
    r.err = read_all(err_path);
    return r;
}

} // namespace support
