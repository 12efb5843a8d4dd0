#include "design/evaluate.h"

#include <cstdio>

#include "design/dialog_values.h"
#include "geometry/equations.h"
#include "numeric/arithmetic_traps.h"
#include "numeric/checked_math.h"
#include "numeric/constants.h"
#include "pattern/kernel.h"

namespace evaluation {

const char* fault_text(Fault f) {
    switch (f) {
    case Fault::arithmetic:
        return severe_arithmetic_error_text;
    case Fault::capacity:
        return pattern::vintgd_capacity_text;
    case Fault::none:
        break;
    }
    return "";
}

Solved solve_design(const DialogValues& args) {
    Solved r;
    const int errors_before = matherr_report_count();
    {
        ArithmeticFaultWatch watch;
        assign_startup_inputs(r.state);
        set_design_inputs(r.state, args);
        r.message = solve_typed_design(r.state, args.edge_deg);
        if (watch.faulted()) r.fault = Fault::arithmetic;
    }
    r.math_errors = matherr_report_count() - errors_before;
    if (r.fault != Fault::none)
        r.status = Status::fault;
    else if (r.message != design_message::accepted)
        r.status = Status::refused;
    return r;
}

pattern::GainCutInputs gain_cut_inputs(const DesignState& s) {
    pattern::GainCutInputs in;
    in.d = s.d;
    in.focus_len = s.focus_len;
    in.e = s.e;
    in.beta = s.beta;
    in.block_d = s.block_d;
    in.exponent = s.exponent;
    in.elevat = s.elevat;
    in.phi = s.phi;
    in.thetae = s.thetae;
    return in;
}

void apply_chosen_feed(const feeds::ChosenFeed& feed, pattern::GainCutInputs& in) {
    if (feed.refused || (feed.raised_cosine && feed.name.empty())) return;
    if (feed.raised_cosine) {
        in.exponent = static_cast<float>(feed.qe);
        in.exponent_h = static_cast<float>(feed.qh);
        return;
    }
    in.exponent = static_cast<float>(feed.density_exponent);
    in.feed = feed.feed.get();
}

std::string feed_grid_refusal(const feeds::ChosenFeed& feed, const pattern::GainCutInputs& in,
                              Wording wording) {
    if (feed.refused || (feed.raised_cosine && feed.name.empty())) return "";
    const int points = pattern::cut_grid_points(in);
    if (points <= pattern::IPTMAX) return "";
    char text[320];
    if (wording == Wording::screen) {
        std::snprintf(text, sizeof text,
                      "Feed too narrow for the grid: %d points, %d at most (--model full).", points,
                      pattern::IPTMAX);
    } else {
        std::snprintf(text, sizeof text,
                      "feed %s: resolving its pattern over ThetaE = %.2f deg takes %d radial "
                      "intervals, a grid of %d points, beyond the %d the equivalent paraboloid "
                      "holds (--model full takes it)",
                      feed.name.c_str(), double(in.thetae) * 180 / constants::pi,
                      pattern::cut_NRADAL(in), points, pattern::IPTMAX);
    }
    return text;
}

Figures design_figures(const DesignState& solved, pattern::CutMode mode,
                       pattern::EngineState& engine, const feeds::ChosenFeed* feed) {
    Figures f;
    const int errors_before = matherr_report_count();
    engine.capacity_stop = pattern::CapacityStop::report;
    {
        ArithmeticFaultWatch watch;
        DesignState s = solved;
        // The exponent for the obtained edge angle, as the gain commands take it.
        s.exponent = feed_exponent(s, s.thetae);
        pattern::GainCutInputs in = gain_cut_inputs(s);
        if (feed) apply_chosen_feed(*feed, in);
        f.cut = pattern::compute_gain_cut(engine, in, mode, f.x, f.y1, f.y2);
        if (watch.faulted()) f.fault = Fault::arithmetic;
    }
    // A fault met first (in the density or the focal length) is the one the program shows.
    if (f.fault == Fault::none && f.cut.setup.status == pattern::EngineStatus::capacity_exceeded)
        f.fault = Fault::capacity;
    f.math_errors = matherr_report_count() - errors_before;
    if (f.fault != Fault::none) f.status = Status::fault;
    return f;
}

} // namespace evaluation
