// The command line: which mode runs (the window, a replay, or a batch command), with
// what, and the program's exit statuses.
//
// The options are read with CLI11 (parse_command_line in options.cpp): every option in
// any order, `--opt=value` or `--opt value`, `--` ends the options, and the design words
// (`D=50 Cassegrain ...`) are positional. CLI11's errors are turned into the program's
// own messages ("vortan: ...", then "Try 'vortan --help'") and exit status 2.
//
// Adding a top-level command:
// - One that shares these options (a design and an output): add its flag to
//   parse_command_line beside --solve, a value to CommandLine::Mode, and its case to
//   run_mode; the mode checks there (one mode at a time, design words only with a batch
//   mode) then apply to it as well.
// - One with options of its own, parsed by itself: add one line to
//   `own_parser_commands` in options.cpp, e.g. `{"--sweep", sweep_main},`. When its word
//   stands among the arguments (before any `--`), run_program hands it argc and argv
//   unchanged, before this parser runs, and returns its status; add its usage line to
//   the help text too.
#pragma once

// Exit statuses.
constexpr int exit_done = 0;
constexpr int exit_failure = 1;  // a refused design, or a runtime failure
constexpr int exit_bad_args = 2; // the command line is malformed
constexpr int exit_replay_ran_out = 3;

// A command with a parser of its own: main(argc, argv) gets the whole command line.
struct OwnParserCommand {
    const char* word;
    int (*main)(int argc, char** argv);
};

// Parses the command line and runs the chosen mode; returns the exit status.
int run_program(int argc, char** argv);

// Flushes and closes standard output; a write that failed there (a full disk, a closed
// pipe) turns an exit status of 0 into 1, with a message on standard error.
int finish_standard_output(int status);
