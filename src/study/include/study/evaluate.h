// One design of a study: its inputs in, its row values out.
//
// Built on the screenless evaluation (design/evaluate.h): no global record, no shared
// engine. Each calling thread passes its own pattern::EngineState, so designs run on many
// threads at once without a lock; what would end the interactive program (an arithmetic
// fault, the engine's capacity stop) comes back as a row with status fault.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pattern {
struct EngineState;
}
namespace feeds {
class Feed;
}
namespace evaluation {
struct Solved;
}
struct DesignState;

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

// Whether the rows carry the efficiency budget's terms after the figures.
enum class BudgetColumns { off, on };

enum class Status { ok, refused, fault };
const char* status_name(Status s);

// The solved values, in the order of their columns (do beta e alpha c2 F Vs_solved
// dc_solved ThetaE_solved Feq), angles in degrees.
constexpr int solved_count = 10;
// The figures: gain_dBi eff_pct spill_dB, and for a full cut also hpbw_deg hpbw_bound
// sll_dBi xpol_dBi xpol_very_low.
constexpr int quick_figure_count = 3;
constexpr int full_figure_count = 8;
// The budget: eta_sp eta_ill eta_pol eta_phi eta_total, fractions.
constexpr int budget_count = 5;

// The feed the budget integrates for a solved design. The default is the design's own
// raised cosine (its exponent for the obtained edge angle, equal in both planes), the
// feed the engine computes the figures with. May return null with the reason in *why.
using FeedChoice =
    std::function<std::unique_ptr<feeds::Feed>(const DesignState& solved, std::string* why)>;

// What a row holds beyond the inputs, status and solved values.
struct RowColumns {
    Figures figures = Figures::quick;
    BudgetColumns budget = BudgetColumns::off;
    FeedChoice feed; // empty: the design's raised cosine
};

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
    std::vector<Value> budget;  // empty unless asked for and computed
};

// Evaluates one design on the calling thread with its own engine.
RowValues evaluate_design(const DesignInputs& in, const RowColumns& columns,
                          pattern::EngineState& engine);

// The row of a design already solved (its status and record as evaluation::solve_design
// gives them): the solved values, then the figures and the budget of an accepted one.
RowValues evaluate_solved(const evaluation::Solved& solved, const RowColumns& columns,
                          pattern::EngineState& engine);

} // namespace study
