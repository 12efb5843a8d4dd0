// The design path of the parameter dialog without the screen, and the batch command
// `--solve` built on it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "design/design_state.h"

// What the dialog does after its rows: converts the wanted edge angle (degrees) into
// s.thetae, sets the feed exponent and sizes the horn, screens the inputs, solves and
// judges the result (a negative c is refused with code 4). The caller has set s.d, vs,
// dcdes, dc, L, Ldes, sigma, taper, elevat and phi as the dialog's rows do. Returns -1
// when the design is accepted, else its message code. Touches nothing but s.
int solve_typed_design(DesignState& s, float edge_angle_deg);

// Usage of the batch design commands, for --help and for argument errors.
extern const char* const solve_usage_text;

// The design arguments of a batch command, in the units the dialog's rows take
// (lengths in wavelengths, angles in degrees, taper in dB).
struct DesignArgs {
    float d = 0;
    float vs = 0;
    float dc = 0;
    float L = 0;
    float edge_deg = 0;
    int16_t sigma = 1;
    float taper = 0;
    float elevat_deg = 0;
    float phi_deg = 0;
    bool state = false;          // --state: dump the state instead of the panel
    const char* table = nullptr; // --table FILE, where the command accepts it
};

enum class TableOption { Refused, Accepted };

// The arguments that accepting every row of the start-up dialog gives.
DesignArgs startup_design_args();

// Parses argv[first ...] into args, which starts from startup_design_args(). On a
// malformed argument writes one line naming it and the usage on err and returns false.
bool parse_design_args(int argc, char** argv, int first, TableOption table, DesignArgs& args,
                       std::FILE* err);

// Sets the inputs of s as the dialog's rows do.
void set_design_inputs(DesignState& s, const DesignArgs& args);

// Puts the state at its start-up values and then sets the inputs as the dialog's rows do.
void apply_design_args(const DesignArgs& args);

// Parses argv[2 ...], applies and solves the design of a batch command. 0 when the design
// was accepted; otherwise the command's exit status: 2 for a malformed argument (with the
// usage on err), 1 for a refused design (with its message on err).
int solve_batch_design(int argc, char** argv, TableOption table, DesignArgs& args, std::FILE* err);

// The ten lines of the parameter panel, one per line.
void print_parameter_panel(std::FILE* out);

// `vortan --solve ...` (argv[1] is "--solve"): 0 with the panel (or the state) on out;
// 1 with the design message on err for a refused design; 2 for a malformed argument.
int batch_main(int argc, char** argv, std::FILE* out, std::FILE* err);
