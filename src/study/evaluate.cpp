/*
 * Turns one design, held as texts, into a row of solved dimensions and pattern figures, or into a
 * row that says why there are none. The texts are joined into words, parsed over the start-up
 * values and applied to the global record ds; the geometry is solved there, and the gain cut is
 * computed from a copy of its fields. ds, the engine and the math note are shared, so evaluation
 * runs under one mutex. Arithmetic faults are read from the floating-point flags between stages,
 * not caught as signals.
 */
#include "study/evaluate.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "design/batch_commands.h"
#include "geometry/equations.h"
#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "pattern/engine_state.h"
#include "pattern/gain_cut.h"
#include "pattern/integration.h"
#include "state/design_state.h"

namespace study {

// The order is a contract: the start-up values below and the texts of DesignInputs are indexed by
// the same positions.
const std::array<const char*, input_count> input_names = {
    "D", "Vs", "dc", "L", "ThetaE", "config", "Tf", "ThetaP", "PhiCut"};

const char* const capacity_message = "FATAL PROBLEM (VINTGD): SUBROUTINE  DIMENSIONS EXCEEDED";

namespace {

// The global design record and the pattern engine are shared by every caller.
std::mutex global_path;

constexpr double to_deg = 180 / constants::pi; // as the parameter panel converts

#if defined(__SSE__)
// Bits of the SSE control register: exception flags in bits 0 to 5 (denormal operand is bit 1),
// their masks in bits 7 to 12, flush-to-zero in bit 15.
constexpr unsigned mxcsr_denormal_flag = 1u << 1;
constexpr unsigned mxcsr_all_masks = 0x3fu << 7;
constexpr unsigned mxcsr_all_flags = 0x3fu;
constexpr unsigned mxcsr_flush_to_zero = 1u << 15;
#endif

// The arithmetic the batch commands run, with every trap masked: results are the same
// (underflows flushed to zero), and what would have trapped is left in the flags, so a
// faulting design is found without a signal.
class MaskedArithmetic {
  public:
    MaskedArithmetic() {
        std::feholdexcept(&saved_);
#if defined(__SSE__)
        // Masks and flush-to-zero are set and old flags cleared in one write, so a fault found
        // later arose after this point.
        _mm_setcsr(((_mm_getcsr() | mxcsr_all_masks) & ~mxcsr_all_flags) | mxcsr_flush_to_zero);
#endif
    }
    ~MaskedArithmetic() {
        std::feclearexcept(FE_ALL_EXCEPT);
        // Brings back the caller's trap masks, rounding and flags together, so faults recorded
        // here do not leak out.
        std::fesetenv(&saved_);
    }
    MaskedArithmetic(const MaskedArithmetic&) = delete;
    MaskedArithmetic& operator=(const MaskedArithmetic&) = delete;

    // What would have trapped so far, or nullptr.
    const char* fault() const {
        // The first match wins when several flags are set; underflow and inexact results are not
        // reported as faults.
        if (std::fetestexcept(FE_INVALID)) return "invalid operation";
        if (std::fetestexcept(FE_DIVBYZERO)) return "division by zero";
        if (std::fetestexcept(FE_OVERFLOW)) return "overflow";
#if defined(__SSE__)
        if (_mm_getcsr() & mxcsr_denormal_flag) return "denormal operand";
#endif
        return nullptr;
    }

  private:
    std::fenv_t saved_{};
};

// The first math error of the design being evaluated (guarded by global_path).
std::string math_note;

int note_math_error(struct exception* e) {
    // Only the first error is kept; later ones often follow from it.
    if (math_note.empty()) {
        char text[128];
        std::snprintf(text, sizeof text, "math error in %s(%g)", e->name, e->arg1);
        math_note = text;
    }
    apply_matherr_retval(e);
    return 1;
}

// The engine of the designs run under the lock.
pattern::EngineState& study_engine() {
    static const auto engine = std::make_unique<pattern::EngineState>();
    return *engine;
}

// Parses the inputs as --solve parses its arguments; writes the error line.
bool parse_inputs(const DesignInputs& in, DesignArgs& args, std::string* error) {
    std::vector<std::string> words;
    for (int k = 0; k < input_count; ++k) {
        // An empty text adds no word, so that input keeps its start-up value; config goes in as a
        // bare word, the others as name=value, such as D=1.5.
        if (in.text[k].empty()) continue;
        words.push_back(k == config_input ? in.text[k]
                                          : std::string(input_names[k]) + "=" + in.text[k]);
    }
    args = startup_design_args();
    std::string why;
    const bool ok = parse_design_words(words, args, why);
    if (!ok && error) *error = why;
    return ok;
}

Value single(double v) {
    return Value{Value::Kind::single, v};
}
Value dual(double v) {
    return Value{Value::Kind::dual, v};
}
Value flag(bool b) {
    return Value{Value::Kind::flag, b ? 1.0 : 0.0};
}

std::vector<Value> solved_values() {
    const double half_tan = std::tan(ds.thetae / 2.0);
    // Focal length of the single paraboloid with the same edge angle: d = 4 and 90 degrees give 1
    // / tan 45 = 1. A zero tangent yields HUGE_VAL without dividing, since a division would raise
    // the flag that the next fault check turns into a fault row.
    const double feq = half_tan != 0 ? (ds.d / 4.0) / half_tan : HUGE_VAL;
    return {single(ds.Do),
            dual(ds.beta * to_deg),
            single(ds.e),
            dual(ds.alpha * to_deg),
            single(2.0 * ds.c),
            single(ds.focus_len),
            single(ds.vs),
            single(ds.dc),
            dual(ds.thetae * to_deg),
            dual(feq)};
}

pattern::GainCutInputs cut_inputs() {
    pattern::GainCutInputs in;
    in.d = ds.d;
    in.focus_len = ds.focus_len;
    in.e = ds.e;
    in.beta = ds.beta;
    in.block_d = ds.block_d;
    in.exponent = ds.exponent;
    in.elevat = ds.elevat;
    in.phi = ds.phi;
    in.thetae = ds.thetae;
    return in;
}

// Whether the cut's integration grid holds more points than the engine's caches: the
// engine would stop the program at its first pass.
bool exceeds_capacity(const pattern::GainCutInputs& in) {
    const int NRADAL = pattern::NRADAL_for(in.exponent, in.thetae);
    const float rmin = static_cast<float>(double(in.block_d) / 2);
    const float rmax = static_cast<float>(double(in.d) / 2);
    // A grid of exactly IPTMAX points still fits.
    return pattern::smpson_point_count(rmin, rmax, NRADAL) > pattern::IPTMAX;
}

RowValues fault_row(const char* what) {
    RowValues r;
    r.status = Status::fault;
    r.message = std::string("Severe arithmetic error. (") + what + ")";
    return r;
}

} // namespace

const char* status_name(Status s) {
    switch (s) {
    case Status::ok:
        return "ok";
    case Status::refused:
        return "refused";
    case Status::fault:
        return "fault";
    }
    return "fault";
}

DesignInputs startup_inputs() {
    const DesignArgs a = startup_design_args();
    DesignInputs in;
    // In the order of input_names; the 0 holds the place of config, whose text is set after the
    // loop.
    const float values[input_count] = {a.d, a.vs,    a.dc,         a.L,      a.edge_deg,
                                       0,   a.taper, a.elevat_deg, a.phi_deg};
    for (int k = 0; k < input_count; ++k) {
        char text[32];
        // The start-up values are the dialog's "%.2f" texts read back.
        std::snprintf(text, sizeof text, "%g", double(values[k]));
        in.text[k] = text;
    }
    in.text[config_input] = a.sigma == -1 ? "Cassegrain" : "Gregorian";
    return in;
}

std::string check_input(int input, const std::string& text) {
    if (input == config_input) {
        if (text == "Gregorian" || text == "Cassegrain") return "";
        return "config: '" + text + "' is neither Gregorian nor Cassegrain";
    }
    // Must be caught here: parse_inputs skips empty texts and would accept the start-up value
    // instead.
    if (text.empty()) return std::string(input_names[input]) + ": no value";
    // The other texts stay empty, so the input is judged against start-up values, not against the
    // rest of its row.
    DesignInputs one;
    one.text[input] = text;
    DesignArgs args;
    std::string error;
    std::lock_guard<std::mutex> lock(global_path); // startup_design_args reads the record
    if (parse_inputs(one, args, &error)) return "";
    return error;
}

RowValues evaluate_design(const DesignInputs& in, Figures figures) {
    // Taken first and so released last: the math handler and the floating-point environment are
    // restored before another caller can enter. The mutex is not recursive, so check_input must
    // not be called from here.
    std::lock_guard<std::mutex> lock(global_path);
    MaskedArithmetic arithmetic;
    math_note.clear();
    const matherr_handler previous = set_matherr_handler(note_math_error);
    struct Restore {
        matherr_handler h;
        ~Restore() { set_matherr_handler(h); }
    } restore{previous};

    RowValues r;
    DesignArgs args;
    std::string error;
    if (!parse_inputs(in, args, &error)) {
        r.status = Status::refused;
        r.message = error;
        return r;
    }
    apply_design_args(args);
    const int code = solve_typed_design(ds, args.edge_deg);
    // Faults come before the solver's code, which may itself rest on faulty numbers. A code of 0
    // or more indexes pat_err; a negative one means solved.
    if (const char* what = arithmetic.fault()) return fault_row(what);
    if (code >= 0) {
        r.status = Status::refused;
        r.message = std::to_string(code) + ": " + ds.pat_err[code];
        return r;
    }
    r.solved = solved_values();

    // Must precede cut_inputs, which copies the exponent out of ds.
    ds.exponent = feed_exponent(ds, ds.thetae);
    const pattern::GainCutInputs cut = cut_inputs();
    if (const char* what = arithmetic.fault()) return fault_row(what);
    // From here on, a failed row still carries its solved dimensions.
    if (exceeds_capacity(cut)) {
        r.status = Status::fault;
        r.message = capacity_message;
        return r;
    }
    const pattern::CutMode mode =
        figures == Figures::full ? pattern::CutMode::full : pattern::CutMode::quick;
    float x[pattern::cut_samples], y1[pattern::cut_samples], y2[pattern::cut_samples];
    const pattern::GainCutResult g =
        pattern::compute_gain_cut(study_engine(), cut, mode, x, y1, y2);
    if (const char* what = arithmetic.fault()) {
        RowValues f = fault_row(what);
        // fault_row starts from an empty row, so the solved values are copied over; only the
        // figures are missing.
        f.solved = r.solved;
        return f;
    }
    // Both modes give these three in this order; full mode appends five more after them.
    r.figures = {single(g.max), dual(g.efficiency), single(g.setup.spillover)};
    if (figures == Figures::full) {
        r.figures.push_back(dual(g.hpbw.degrees()));
        r.figures.push_back(flag(g.hpbw.lower_bound()));
        r.figures.push_back(single(g.side_lobe_max));
        r.figures.push_back(single(g.cross_pole_peak));
        // True when the cross-polar peak lies more than 60 below the maximum: with a maximum of
        // 45, a peak of -20 sets it (-15 > -20), one of -10 does not.
        r.figures.push_back(flag(double(g.max) - 60 > g.cross_pole_peak));
    }
    // A completed row can carry a message too: the first math error, or empty if there was none.
    r.message = math_note;
    return r;
}

} // namespace study
