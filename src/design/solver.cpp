#include "design/solver.h"

#include <cfloat>
#include <cmath>

#include "design/design_state.h"
#include "geometry/equations.h"
#include "output/checked_math.h"

namespace {

constexpr int passes = 25;
constexpr int not_possible = 4; // "Design optimization not possible!"

enum class NegativeC { Stops, IsLeftToCaller };

// Stores v as a float unless it is beyond the float range.
bool store(double v, float& out) {
    if (std::fabs(v) > FLT_MAX) return false;
    out = static_cast<float>(v);
    return true;
}

// Do, focus_len and beta from dcdes, Ldes and the edge-angle parameter; false where
// the equations have no value (d = 0, 1 + sigma*vs/d = 0, f = 0, overflow).
bool design_parameters(float thetaedes) {
    const double sigma = ds.sigma, d = ds.d, vs = ds.vs, Ldes = ds.Ldes;
    if (d == 0) return false;
    float temp = 0;
    if (!store(1 + sigma * vs / d, temp) || temp == 0) return false;
    if (!store((2.0 * ds.dcdes + d + vs) / (2.0 * temp), ds.Do)) return false;

    const double Do = ds.Do;
    const double low = Do - d / 2, mid = Do - sigma * d / 2;
    float tm = 0;
    if (!store(temp * (low * low + (sigma * vs / d) * (mid * mid)) + Ldes * Ldes, tm)) return false;
    if (tm < 0)
        ds.focus_len = ds.Ldes;
    else if (!store((checked::sqrt(tm) + Ldes) / (2.0 * temp), ds.focus_len))
        return false;

    const double f = ds.focus_len;
    if (f == 0) return false;
    const double tau = std::tan(thetaedes / 2.0);
    const double tau2 = tau * tau;
    const double r = Do / (2 * f);
    const double k =
        (8 * Do * f / (d * d)) * tau2 * (1 + (16 * f * f / (d * d)) * (1 - r * r) * tau2);
    ds.beta = static_cast<float>(2 * std::atan(k));
    return true;
}

// One pass of the solver: -1, or 4 when the design cannot be solved.
int solve_pass(float thetaedes, NegativeC negative_c) {
    geometry::reset_degenerate_count();
    if (!design_parameters(thetaedes)) return not_possible;
    ds.angle_e = thetau_cal();
    ds.thetao = thetao_cal();
    ds.angle_b = thetal_cal();
    ds.e = e_cal();
    ds.alpha = alpha_cal();
    ds.c = c_cal();
    if (negative_c == NegativeC::Stops && ds.c < 0) return not_possible;
    ds.dc = dc_cal();
    ds.L = L_cal();
    ds.thetae = thetae_cal();
    if (negative_c == NegativeC::Stops && geometry::degenerate_count() > 0) return not_possible;
    return -1;
}

// parameter - (obtained - target) / 2
bool correct(float& parameter, float obtained, float target) {
    return store(parameter - (static_cast<double>(obtained) - target) / 2, parameter);
}

double miss(float target, float obtained) {
    return std::fabs(static_cast<double>(target) - obtained);
}

} // namespace

int solve_one_pass(float thetaedes) {
    return solve_pass(thetaedes, NegativeC::Stops);
}

int optimize_design(float thetaedes) {
    const float dcex = ds.dcdes, Lex = ds.Ldes, thetaeex = thetaedes;
    float dc1 = 0, L1 = 0, thetae1 = 0;

    // No early exit: all passes are made even when the misses are already zero.
    for (int i = 1; i <= passes; ++i) {
        if (solve_pass(thetaedes, NegativeC::Stops) != -1) return not_possible;
        if (!correct(ds.dcdes, ds.dc, dcex) || !correct(ds.Ldes, ds.L, Lex) ||
            !correct(thetaedes, ds.thetae, thetaeex))
            return not_possible;
        if (i == 1) {
            dc1 = ds.dc;
            L1 = ds.L;
            thetae1 = ds.thetae;
        }
    }

    if (miss(dcex, ds.dc) > miss(dcex, dc1) || miss(Lex, ds.L) > miss(Lex, L1) ||
        miss(thetaeex, ds.thetae) > miss(thetaeex, thetae1)) {
        // The corrections made a result worse: one uncorrected pass, judged by the caller.
        ds.dcdes = dcex;
        ds.Ldes = Lex;
        thetaedes = thetaeex;
        if (solve_pass(thetaedes, NegativeC::IsLeftToCaller) != -1) return not_possible;
    }
    return -1;
}
