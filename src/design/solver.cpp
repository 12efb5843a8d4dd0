#include "design/solver.h"

#include <cfloat>
#include <cmath>

#include "design/design_message.h"
#include "geometry/equations.h"
#include "numeric/checked_math.h"
#include "state/design_state.h"

namespace {

constexpr int passes = 25;
using design_message::accepted;
using design_message::not_possible;

enum class NegativeC { Stops, IsLeftToCaller };

// Stores v as a float unless it is beyond the float range.
bool store(double v, float& out) {
    if (std::fabs(v) > FLT_MAX) return false;
    out = static_cast<float>(v);
    return true;
}

// Do, focus_len and beta from dcdes, Ldes and the edge-angle parameter; false where
// the equations have no value (d = 0, 1 + sigma*vs/d = 0, f = 0, overflow).
bool design_parameters(DesignState& s, float thetaedes) {
    const double sigma = s.sigma, d = s.d, vs = s.vs, Ldes = s.Ldes;
    if (d == 0) return false;
    float temp = 0;
    if (!store(1 + sigma * vs / d, temp) || temp == 0) return false;
    if (!store((2.0 * s.dcdes + d + vs) / (2.0 * temp), s.Do)) return false;

    const double Do = s.Do;
    const double low = Do - d / 2, mid = Do - sigma * d / 2;
    float tm = 0;
    if (!store(temp * (low * low + (sigma * vs / d) * (mid * mid)) + Ldes * Ldes, tm)) return false;
    if (tm < 0)
        s.focus_len = s.Ldes;
    else if (!store((checked::sqrt(tm) + Ldes) / (2.0 * temp), s.focus_len))
        return false;

    const double f = s.focus_len;
    if (f == 0) return false;
    const double tau = std::tan(thetaedes / 2.0);
    const double tau2 = tau * tau;
    const double r = Do / (2 * f);
    const double k =
        (8 * Do * f / (d * d)) * tau2 * (1 + (16 * f * f / (d * d)) * (1 - r * r) * tau2);
    s.beta = static_cast<float>(2 * std::atan(k));
    return true;
}

// One pass of the solver: accepted, or not_possible when the design cannot be solved.
// events counts the degenerate values the pass's equations met.
int solve_pass(DesignState& s, float thetaedes, NegativeC negative_c, DegenerateEvents& events) {
    events = DegenerateEvents{};
    if (!design_parameters(s, thetaedes)) return not_possible;
    s.angle_e = thetau_cal(s, &events);
    s.thetao = thetao_cal(s, &events);
    s.angle_b = thetal_cal(s, &events);
    s.e = e_cal(s, &events);
    s.alpha = alpha_cal(s, &events);
    s.c = c_cal(s, &events);
    if (negative_c == NegativeC::Stops && s.c < 0) return not_possible;
    s.dc = dc_cal(s, &events);
    s.L = L_cal(s, &events);
    s.thetae = thetae_cal(s, &events);
    if (negative_c == NegativeC::Stops && events.count > 0) return not_possible;
    return accepted;
}

// parameter - (obtained - target) / 2
bool correct(float& parameter, float obtained, float target) {
    return store(parameter - (static_cast<double>(obtained) - target) / 2, parameter);
}

double miss(float target, float obtained) {
    return std::fabs(static_cast<double>(target) - obtained);
}

int optimize_passes(DesignState& s, float thetaedes, DegenerateEvents& events) {
    const float dcex = s.dcdes, Lex = s.Ldes, thetaeex = thetaedes;
    float dc1 = 0, L1 = 0, thetae1 = 0;

    // No early exit: all passes are made even when the misses are already zero.
    for (int i = 1; i <= passes; ++i) {
        if (solve_pass(s, thetaedes, NegativeC::Stops, events) != accepted) return not_possible;
        if (!correct(s.dcdes, s.dc, dcex) || !correct(s.Ldes, s.L, Lex) ||
            !correct(thetaedes, s.thetae, thetaeex))
            return not_possible;
        if (i == 1) {
            dc1 = s.dc;
            L1 = s.L;
            thetae1 = s.thetae;
        }
    }

    if (miss(dcex, s.dc) > miss(dcex, dc1) || miss(Lex, s.L) > miss(Lex, L1) ||
        miss(thetaeex, s.thetae) > miss(thetaeex, thetae1)) {
        // The corrections made a result worse: one uncorrected pass, judged by the caller.
        s.dcdes = dcex;
        s.Ldes = Lex;
        thetaedes = thetaeex;
        if (solve_pass(s, thetaedes, NegativeC::IsLeftToCaller, events) != accepted)
            return not_possible;
    }
    return accepted;
}

} // namespace

int solve_one_pass(DesignState& s, float thetaedes, DegenerateEvents* events) {
    DegenerateEvents pass_events;
    const int code = solve_pass(s, thetaedes, NegativeC::Stops, pass_events);
    if (events) *events = pass_events;
    return code;
}

int optimize_design(DesignState& s, float thetaedes, DegenerateEvents* events) {
    DegenerateEvents pass_events;
    const int code = optimize_passes(s, thetaedes, pass_events);
    if (events) *events = pass_events;
    return code;
}
