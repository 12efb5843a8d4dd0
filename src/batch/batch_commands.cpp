#include "batch/batch_commands.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "design/checks.h"
#include "design/design_message.h"
#include "design/dialog_rows.h"
#include "design/solver.h"
#include "geometry/equations.h"
#include "geometry/parameter_panel.h"
#include "numeric/arithmetic_traps.h"
#include "numeric/constants.h"
#include "numeric/decimal.h"
#include "numeric/units.h"
#include "state/design_state.h"

namespace {

const char* const decimal_rule = "a value is a decimal number such as 40, -2.5 or 1e3";
const char* const float_range_rule =
    "a value is 0 or lies between 1.2e-38 and 3.4e38 in size (single precision)";

// A whole argument text as a float; values a float cannot hold, or holds only as a
// subnormal, are refused, as they would end as a denormal operand or an overflow in the
// arithmetic.
bool parse_real(const char* text, float& out, const char*& reason) {
    reason = decimal_rule;
    double v = 0;
    if (!parse_decimal(text, v)) return false;
    reason = float_range_rule;
    const Magnitude m = magnitude(v);
    if (m == Magnitude::zero) {
        out = 0;
        return true;
    }
    if (m != Magnitude::normal || std::fabs(v) > FLT_MAX || std::fabs(v) < FLT_MIN) return false;
    out = static_cast<float>(v);
    return true;
}

struct RealKey {
    const char* name;
    float DesignArgs::*field;
    DialogRow row; // the dialog's row for the value
};

const RealKey real_keys[] = {
    {"D", &DesignArgs::d, DialogRow::diameter},
    {"Vs", &DesignArgs::vs, DialogRow::height},
    {"dc", &DesignArgs::dc, DialogRow::clearance},
    {"L", &DesignArgs::L, DialogRow::length},
    {"ThetaE", &DesignArgs::edge_deg, DialogRow::edge_angle},
    {"Tf", &DesignArgs::taper, DialogRow::taper},
    {"ThetaP", &DesignArgs::elevat_deg, DialogRow::pointing_error},
    {"PhiCut", &DesignArgs::phi_deg, DialogRow::phi_cut},
};

const char* const unknown_word_rule =
    "the design words are D=, Vs=, dc=, L=, ThetaE=, Tf=, ThetaP=, PhiCut= with a value, "
    "and Gregorian or Cassegrain";

constexpr int length_key_count = 4; // D, Vs, dc, L lead real_keys

enum class UnitValue { none, refused, physical, lambda };

// A value that is not a bare number: a length with a unit is kept in metres until the
// frequency is known (or taken in wavelengths for `lambda`). With a frequency, an unknown
// unit, or a unit on any other value, is refused naming it (the reason in text); without
// one such words are malformed as they have always been (none).
UnitValue parse_value_with_unit(const RealKey& k, const std::string& word, const std::string& value,
                                DesignArgs& args, std::string& text) {
    const std::size_t at = units::unit_start(value);
    double number = 0;
    if (at == value.size() || at == 0 || !parse_decimal(value.substr(0, at), number))
        return UnitValue::none;
    const int key = static_cast<int>(&k - real_keys);
    const bool frequency = args.frequency_hz > 0;
    if (key >= length_key_count) {
        if (!frequency) return UnitValue::none;
        text.assign(k.name);
        text.append(k.row == DialogRow::taper ? " takes no unit (dB)" : " takes no unit (degrees)");
        return UnitValue::refused;
    }
    units::Length length;
    if (!units::parse_length(value, length, text))
        return frequency ? UnitValue::refused : UnitValue::none;
    if (!length.physical) return UnitValue::lambda;
    args.physical_lengths.push_back({key, length.metres, word});
    return UnitValue::physical;
}

// The words given so far for each value: the reals in real_keys order, then the
// configuration.
using GivenWords = std::array<const std::string*, std::size(real_keys) + 1>;

// One "Key=value" word; false with reason set when it is malformed, and slot set to the
// value's place in GivenWords when the key is known.
bool parse_assignment(const std::string& word, DesignArgs& args, const char*& reason,
                      std::size_t& slot) {
    const size_t eq = word.find('=');
    reason = unknown_word_rule;
    if (eq == std::string::npos) return false;
    const std::string key = word.substr(0, eq);
    for (const RealKey& k : real_keys) {
        if (key != k.name) continue;
        slot = static_cast<std::size_t>(&k - real_keys);
        float v = 0;
        const std::string value = word.substr(eq + 1);
        static thread_local std::string unit_reason;
        if (!parse_real(value.c_str(), v, reason)) {
            switch (parse_value_with_unit(k, word, value, args, unit_reason)) {
            case UnitValue::none:
                return false;
            case UnitValue::refused:
                reason = unit_reason.c_str();
                return false;
            case UnitValue::physical:
                return true; // converted once the frequency is known
            case UnitValue::lambda:
                if (!parse_real(value.substr(0, units::unit_start(value)).c_str(), v, reason))
                    return false;
            }
        }
        // The values the dialog asks again for.
        if (const char* refusal = dialog_row_refusal(k.row, v)) {
            reason = refusal;
            return false;
        }
        args.*k.field = v;
        return true;
    }
    return false;
}

} // namespace

DesignArgs startup_design_args() {
    DesignArgs a;
    static_cast<DialogValues&>(a) = startup_dialog_values();
    return a;
}

bool parse_design_words(const std::vector<std::string>& words, DesignArgs& args,
                        std::string& error) {
    GivenWords given{};
    for (const std::string& word : words) {
        const char* reason = nullptr;
        std::size_t slot = given.size() - 1;
        if (word == "Gregorian")
            args.sigma = 1;
        else if (word == "Cassegrain")
            args.sigma = -1;
        else if (!parse_assignment(word, args, reason, slot)) {
            error = "invalid design argument '" + word + "': " + reason;
            return false;
        }
        if (given[slot]) {
            error = "design arguments '" + *given[slot] + "' and '" + word +
                    "' give the same value twice";
            return false;
        }
        given[slot] = &word;
    }
    return true;
}

bool resolve_physical_lengths(DesignArgs& args, std::string& error) {
    for (const DesignArgs::PhysicalLength& p : args.physical_lengths) {
        if (!(args.frequency_hz > 0)) {
            error = "invalid design argument '" + p.word +
                    "': a length with a unit needs a frequency (--freq or --wavelength)";
            return false;
        }
        const RealKey& k = real_keys[p.key];
        const double lambdas = units::in_wavelengths(p.metres, args.frequency_hz);
        float v = 0;
        const char* reason = nullptr;
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", lambdas);
        if (!parse_real(text, v, reason) || (reason = dialog_row_refusal(k.row, v)) != nullptr) {
            error = "invalid design argument '" + p.word + "' (" + text +
                    " wavelengths): " + (reason ? reason : "");
            return false;
        }
        args.*k.field = v;
    }
    return true;
}

std::string design_words(const DesignArgs& a) {
    char text[400];
    std::snprintf(text, sizeof text, "D=%g Vs=%g dc=%g L=%g ThetaE=%g %s Tf=%g ThetaP=%g PhiCut=%g",
                  double{a.d}, double{a.vs}, double{a.dc}, double{a.L}, double{a.edge_deg},
                  a.sigma == -1 ? "Cassegrain" : "Gregorian", double{a.taper}, double{a.elevat_deg},
                  double{a.phi_deg});
    return text;
}

void apply_design_args(const DesignArgs& a) {
    reset_design_state();
    assign_startup_inputs();
    allocate_export_buffers();
    build_message_table();
    set_design_inputs(ds, a);
}

void print_parameter_panel(std::FILE* out) {
    char lines[panel_line_count][panel_line_size];
    parameter_panel_lines(lines);
    for (const char* line : lines)
        std::fprintf(out, "%s\n", line);
}

void print_physical_lengths(const DesignArgs& args, std::FILE* out) {
    if (!(args.frequency_hz > 0)) return;
    const double lambda_mm = units::wavelength_m(args.frequency_hz) * 1e3;
    std::fprintf(out, "Frequency= %.6g GHz, wavelength= %.4f mm\n", args.frequency_hz / 1e9,
                 lambda_mm);
    const std::array<double, panel_line_count> panel = parameter_panel_values(ds);
    const struct {
        const char* name;
        double lambdas;
    } lengths[] = {
        {"Diameter (D)", ds.d},
        {"Antenna Length (L)", ds.L},
        {"Paraboloid Offset (do)", panel[0]},
        {"Interfocal Distance (2c)", panel[4]},
        {"Paraboloid Focal Length (F)", panel[5]},
        {"Subreflector Height (Vs)", panel[6]},
        {"Clearance (dc)", panel[7]},
        {"System Focal Length (Feq)", panel[9]},
        {"Horn Diameter (Dh)", ds.horn_d},
        {"Horn Length (Lh)", ds.horn_l},
    };
    for (const auto& l : lengths)
        std::fprintf(out, "%s= %.2f mm (%.3f wavelengths)\n", l.name, l.lambdas * lambda_mm,
                     l.lambdas);
}

int solve_batch_design(const DesignArgs& args, std::FILE* err) {
    apply_design_args(args);
    const int code = solve_typed_design(ds, args.edge_deg);
    if (code != design_message::accepted) {
        std::fprintf(err, "vortan: design refused: %s (%s)\n", ds.pat_err[code],
                     design_words(args).c_str());
        return 1;
    }
    return 0;
}

int batch_main(const DesignArgs& args, std::FILE* out, std::FILE* err) {
    if (const int status = solve_batch_design(args, err)) return status;
    if (args.state)
        dump_design_state(out);
    else
        print_parameter_panel(out);
    print_physical_lengths(args, out);
    return 0;
}
