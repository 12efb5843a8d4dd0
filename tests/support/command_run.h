// Runs a batch command in-process with its two streams captured.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "batch/batch_commands.h"

struct CommandRun {
    int status = 0;
    std::string out, err;
};

// Runs body(out, err) with the two streams captured in memory.
template <typename Body> CommandRun run_captured(Body body) {
    char *out_text = nullptr, *err_text = nullptr;
    std::size_t out_size = 0, err_size = 0;
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* err = open_memstream(&err_text, &err_size);
    CommandRun r;
    r.status = body(out, err);
    std::fclose(out);
    std::fclose(err);
    r.out = out_text;
    r.err = err_text;
    std::free(out_text);
    std::free(err_text);
    return r;
}

// Runs command(args) on the design the words give (after the start-up values), with
// out and err captured; a malformed word gives status 2 and its message on err.
template <typename Command>
CommandRun run_command(Command command, const std::vector<std::string>& words, bool state = false,
                       const std::string& table = "") {
    DesignArgs args = startup_design_args();
    args.state = state;
    args.table = table;
    std::string error;
    if (!parse_design_words(words, args, error)) {
        CommandRun r;
        r.status = 2;
        r.err = error + "\n";
        return r;
    }
    return run_captured([&](std::FILE* out, std::FILE* err) { return command(args, out, err); });
}

using CommandMain = int (*)(int argc, char** argv, std::FILE* out, std::FILE* err);

// Calls entry("vortan", command, args...), a command that reads its own arguments, with
// out and err captured.
inline CommandRun run_command_line(CommandMain entry, const char* command,
                                   std::vector<std::string> args) {
    args.insert(args.begin(), {"vortan", command});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return run_captured([&](std::FILE* out, std::FILE* err) {
        return entry(static_cast<int>(args.size()), argv.data(), out, err);
    });
}

// Runs a shell command as its own process: its exit status (-1 when it did not exit),
// standard output, and standard error by way of a scratch file.
inline CommandRun run_process(const std::string& command) {
    const char* tmp = std::getenv("TMPDIR");
    char path[4096];
    std::snprintf(path, sizeof path, "%s/vortan-run-XXXXXX", tmp ? tmp : "/tmp");
    const int fd = mkstemp(path);
    CommandRun r;
    r.status = -1;
    if (fd < 0) return r;
    close(fd);
    std::FILE* p = popen((command + " 2>" + path).c_str(), "r");
    if (p) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            r.out.append(buffer, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    if (std::FILE* e = std::fopen(path, "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, e)) > 0)
            r.err.append(buffer, n);
        std::fclose(e);
    }
    std::remove(path);
    return r;
}
