// Runs a batch command's entry point in-process with its two streams captured.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct CommandRun {
    int status = 0;
    std::string out, err;
};

using CommandMain = int (*)(int argc, char** argv, std::FILE* out, std::FILE* err);

// Calls entry("vortan", command, args...) with out and err captured.
inline CommandRun run_command(CommandMain entry, const char* command,
                              std::vector<std::string> args) {
    args.insert(args.begin(), {"vortan", command});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    char *out_text = nullptr, *err_text = nullptr;
    std::size_t out_size = 0, err_size = 0;
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* err = open_memstream(&err_text, &err_size);
    CommandRun r;
    r.status = entry(static_cast<int>(args.size()), argv.data(), out, err);
    std::fclose(out);
    std::fclose(err);
    r.out = out_text;
    r.err = err_text;
    std::free(out_text);
    std::free(err_text);
    return r;
}
