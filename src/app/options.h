#pragma once

// Parses the command line and runs the chosen mode; returns the exit status.
int run_program(int argc, char** argv);
