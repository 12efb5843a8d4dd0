// One design of a study: its inputs in, its row values out.
//
// Today this runs the screenless path of the batch commands, which works on the one
// global design record and the one pattern engine: calls are serialised by a lock, and
// this file is the only part of the study that touches that state.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace study {

// The nine dialog values, in the order of the row's input columns.
constexpr int input_count = 9;
extern const std::array<const char*, input_count> input_names; // D Vs dc L ThetaE config ...
constexpr int config_input = 5;

// A design as texts in the --solve argument syntax: lengths in λ, angles in degrees,
// the taper in dB, config "Gregorian" or "Cassegrain".
struct DesignInputs {
    std::array<std::string, input_count> text;
};

// The start-up design (what accepting every row of the start-up dialog gives).
DesignInputs startup_inputs();

// Checks one input value as --solve would; empty when it is accepted, else the reason.
std::string check_input(int input, const std::string& text);

enum class Figures {
    quick, // the boresight values, as Ctrl-U shows them
    full,  // the full cut's figures, as Ctrl-G shows them
};

enum class Status { ok, refused, fault };
const char* status_name(Status s);

// The solved values, in the order of their columns (do beta e alpha c2 F Vs_solved
// dc_solved ThetaE_solved Feq), angles in degrees.
constexpr int solved_count = 10;
// The figures: gain_dBi eff_pct spill_dB, and for a full cut also hpbw_deg hpbw_bound
// sll_dBi xpol_dBi xpol_very_low.
constexpr int quick_figure_count = 3;
constexpr int full_figure_count = 8;

// One value and how it is printed: a float the program stores (9 significant digits
// give it back exactly), a double it computes (17 digits), or a 0/1 flag.
struct Value {
    enum class Kind { single, dual, flag } kind = Kind::single;
    double v = 0;
};

struct RowValues {
    Status status = Status::ok;
    std::string message;        // design message, math-error note or fault
    std::vector<Value> solved;  // empty unless the design was solved
    std::vector<Value> figures; // empty unless the figures were computed
};

RowValues evaluate_design(const DesignInputs& in, Figures figures);

// The message of the engine's capacity stop.
extern const char* const capacity_message;

} // namespace study
