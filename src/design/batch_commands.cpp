#include "design/batch_commands.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "design/checks.h"
#include "design/design_state.h"
#include "design/solver.h"
#include "geometry/equations.h"
#include "geometry/parameter_panel.h"

namespace {

constexpr double dialog_pi = 3.14159265358979; // the dialog's conversions
constexpr double degree = 0.0174532925199433;  // the edge angle's pi/180
constexpr int not_possible = 4;

// What a row gives back when its pre-filled "%.2f" text is accepted unchanged.
float accepted_prefill(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return static_cast<float>(std::strtod(text, nullptr));
}

// A whole argument text as a float; subnormal or out-of-range values are refused, as
// they would end as a denormal operand or an overflow in the arithmetic.
bool parse_real(const char* text, float& out, const char*& reason) {
    reason = "not a number";
    if (*text == '\0') return false;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0') {
        if (end != text) reason = "trailing characters after the number";
        return false;
    }
    if (!std::isfinite(v)) return false;
    if (v != 0 && (std::fabs(v) > FLT_MAX || std::fabs(v) < FLT_MIN)) {
        reason = "out of range";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

struct RealKey {
    const char* name;
    float DesignArgs::*field;
};

const RealKey real_keys[] = {
    {"D", &DesignArgs::d},
    {"Vs", &DesignArgs::vs},
    {"dc", &DesignArgs::dc},
    {"L", &DesignArgs::L},
    {"ThetaE", &DesignArgs::edge_deg},
    {"Tf", &DesignArgs::taper},
    {"ThetaP", &DesignArgs::elevat_deg},
    {"PhiCut", &DesignArgs::phi_deg},
};

bool refuse(std::FILE* err, const char* command, const char* arg, const char* reason) {
    std::fprintf(err, "vortan %s: invalid argument '%s': %s\n", command, arg, reason);
    std::fputs(solve_usage_text, err);
    return false;
}

// One "Key=value" argument; false with reason set when it is malformed.
bool parse_assignment(const char* arg, DesignArgs& args, const char*& reason) {
    const char* eq = std::strchr(arg, '=');
    reason = "unknown argument";
    if (!eq) return false;
    const size_t key_len = static_cast<size_t>(eq - arg);
    for (const RealKey& k : real_keys) {
        if (std::strlen(k.name) != key_len || std::strncmp(arg, k.name, key_len) != 0) continue;
        float v = 0;
        if (!parse_real(eq + 1, v, reason)) return false;
        // The values the dialog asks again for.
        if (k.field == &DesignArgs::taper && (v < 0 || v > 100)) {
            reason = "the taper must lie within 0 ... 100 dB";
            return false;
        }
        if (k.field == &DesignArgs::edge_deg && v <= 0) {
            reason = "the edge angle must be above 0 degrees";
            return false;
        }
        args.*k.field = v;
        return true;
    }
    return false;
}

} // namespace

const char* const solve_usage_text =
    "Usage: vortan --solve [D=..] [Vs=..] [dc=..] [L=..] [ThetaE=..] [Gregorian|Cassegrain]\n"
    "                      [Tf=..] [ThetaP=..] [PhiCut=..] [--state]\n"
    "  lengths in wavelengths, angles in degrees, the taper Tf in dB (0 ... 100);\n"
    "  a value not given takes its start-up value (D=100 Vs=15 dc=14 L=67 ThetaE=14\n"
    "  Gregorian Tf=10 ThetaP=0 PhiCut=90). --state prints the design state instead of\n"
    "  the parameter panel.\n"
    "       vortan --pattern [the --solve arguments] [--table FILE]\n"
    "                      the full gain cut of the design: its three figure lines, and\n"
    "                      with --table the pattern table in FILE (- for standard output)\n"
    "       vortan --boresight [the --solve arguments]\n"
    "                      the boresight gain and spillover lines\n";

int solve_typed_design(DesignState& s, float edge_angle_deg) {
    const float wanted = static_cast<float>(edge_angle_deg * degree);
    s.thetae = wanted;
    s.exponent = feed_exponent(s, wanted);
    horn_sizing(s);
    int code = pre_check1(s);
    if (code >= 0) return code;
    if (optimize_design(s, wanted) == not_possible) return not_possible;
    code = check_err1(s);
    if (s.c < 0) code = not_possible;
    return code;
}

DesignArgs startup_design_args() {
    DesignState s;
    assign_startup_inputs(s);
    DesignArgs a;
    a.d = accepted_prefill(s.d);
    a.vs = accepted_prefill(s.vs);
    a.dc = accepted_prefill(s.dcdes);
    a.L = accepted_prefill(s.L);
    a.edge_deg = accepted_prefill(static_cast<float>(double{s.thetaedesd} * 180 / dialog_pi));
    a.sigma = 1; // the selector shows "Gregorian" for any sigma but -1
    a.taper = accepted_prefill(s.taper);
    a.elevat_deg = accepted_prefill(static_cast<float>(s.elevat / dialog_pi * 180));
    a.phi_deg = accepted_prefill(static_cast<float>(s.phi / dialog_pi * 180));
    return a;
}

bool parse_design_args(int argc, char** argv, int first, TableOption table, DesignArgs& args,
                       std::FILE* err) {
    const char* command = first > 1 ? argv[first - 1] : "";
    args = startup_design_args();
    for (int i = first; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "Gregorian") == 0) {
            args.sigma = 1;
        } else if (std::strcmp(arg, "Cassegrain") == 0) {
            args.sigma = -1;
        } else if (std::strcmp(arg, "--state") == 0) {
            args.state = true;
        } else if (table == TableOption::Accepted && std::strcmp(arg, "--table") == 0) {
            if (i + 1 >= argc) return refuse(err, command, arg, "a file name must follow");
            args.table = argv[++i];
        } else {
            const char* reason = nullptr;
            if (!parse_assignment(arg, args, reason)) return refuse(err, command, arg, reason);
        }
    }
    return true;
}

void set_design_inputs(DesignState& s, const DesignArgs& a) {
    s.d = a.d;
    s.vs = a.vs;
    s.dcdes = a.dc;
    s.dc = s.dcdes;
    s.Ldes = a.L;
    s.L = s.Ldes;
    s.sigma = a.sigma;
    s.taper = a.taper;
    s.elevat = static_cast<float>(a.elevat_deg / 180.0 * dialog_pi);
    s.phi = static_cast<float>(a.phi_deg / 180.0 * dialog_pi);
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

int solve_batch_design(int argc, char** argv, TableOption table, DesignArgs& args, std::FILE* err) {
    if (!parse_design_args(argc, argv, 2, table, args, err)) return 2;
    apply_design_args(args);
    const int code = solve_typed_design(ds, args.edge_deg);
    if (code >= 0) {
        std::fprintf(err, "%s\n", ds.pat_err[code]);
        return 1;
    }
    return 0;
}

int batch_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const char* command = argc >= 2 ? argv[1] : "";
    if (std::strcmp(command, "--solve") != 0) {
        std::fprintf(err, "vortan: batch command expected\n");
        std::fputs(solve_usage_text, err);
        return 2;
    }
    DesignArgs args;
    if (const int status = solve_batch_design(argc, argv, TableOption::Refused, args, err))
        return status;
    if (args.state)
        dump_design_state(out);
    else
        print_parameter_panel(out);
    return 0;
}
