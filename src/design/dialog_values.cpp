#include "design/dialog_values.h"

#include <cstdio>
#include <cstdlib>

#include "design/checks.h"
#include "design/design_message.h"
#include "design/solver.h"
#include "geometry/equations.h"
#include "numeric/constants.h"

namespace {

constexpr double dialog_pi = constants::dialog_pi; // the dialog's conversions
constexpr double degree = 0.0174532925199433;      // the edge angle's pi/180
using design_message::not_possible;

// What a row gives back when its pre-filled "%.2f" text is accepted unchanged.
float accepted_prefill(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return static_cast<float>(std::strtod(text, nullptr));
}

} // namespace

int solve_typed_design(DesignState& s, float edge_angle_deg) {
    const float wanted = static_cast<float>(edge_angle_deg * degree);
    s.thetae = wanted;
    s.exponent = feed_exponent(s, wanted);
    horn_sizing(s);
    int code = pre_check1(s);
    if (code != design_message::accepted) return code;
    if (optimize_design(s, wanted) == not_possible) return not_possible;
    code = check_err1(s);
    if (s.c < 0) code = not_possible;
    return code;
}

DialogValues startup_dialog_values() {
    DesignState s;
    assign_startup_inputs(s);
    DialogValues a;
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

void set_design_inputs(DesignState& s, const DialogValues& a) {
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
