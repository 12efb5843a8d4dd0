#include "drag_geometry/drag_geometry.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "design/update.h"
#include "geometry/equations.h"
#include "state/design_state.h"

namespace support::drag {

namespace {

constexpr int Xmin = 0, Ymin = 10; // the antenna window's top-left corner

void to_record(const State& s, DesignState& r) {
    for (int k = 0; k < state_field_count; ++k) {
        const StateField& f = state_fields[k];
        const auto it = s.find(f.name);
        if (it == s.end()) continue;
        if (f.kind == StateField::Kind::Real)
            r.*f.real = static_cast<float>(it->second);
        else
            r.*f.integer = static_cast<int16_t>(it->second);
    }
}

State with_record(State s, const DesignState& r) {
    for (int k = 0; k < state_field_count; ++k) {
        const StateField& f = state_fields[k];
        s[f.name] = f.kind == StateField::Kind::Real ? static_cast<double>(r.*f.real)
                                                     : static_cast<double>(r.*f.integer);
    }
    return s;
}

// Runs a refit of the global record on the state, leaving the record as it was.
template <class Refit> State refit(const State& before, Refit step) {
    const DesignState kept = ds;
    to_record(before, ds);
    step();
    State after = with_record(before, ds);
    ds = kept;
    return after;
}

} // namespace

State load_dump(const std::string& path) {
    State s;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, eq;
        double v = 0;
        if (words >> name >> eq >> v && eq == "=") s[name] = v;
    }
    return s;
}

std::string format_dump(const State& s) {
    std::string out;
    char buf[64];
    for (const auto& [name, v] : s) {
        std::snprintf(buf, sizeof buf, " = %.17g\n", v);
        out += name + buf;
    }
    return out;
}

State refit_paraboloid(const State& before, double xt, double yt) {
    return refit(before, [&] { Update1(static_cast<float>(xt), static_cast<float>(yt)); });
}

State refit_feed(const State& before, double xt, double yt) {
    return refit(before, [&] { feed_moved(xt, yt); });
}

State equations(const State& s) {
    DesignState r{};
    to_record(s, r);
    return {{"thetau_cal", thetau_cal(r)}, {"thetao_cal", thetao_cal(r)},
            {"e_cal", e_cal(r)},           {"alpha_cal", alpha_cal(r)},
            {"vs_cal", vs_cal(r)},         {"dc_cal", dc_cal(r)},
            {"thetae_cal", thetae_cal(r)}, {"L_cal", L_cal(r)}};
}

State handles_drawn(const State& s) {
    const double f = s.at("focus_len"), ab = s.at("angle_b"), c = s.at("c"), b = s.at("beta");
    const double X0 = s.at("screen.X0"), Y0 = s.at("screen.Y0"), xs = s.at("screen.X_scale"),
                 ys = s.at("screen.Y_scale");
    const double rho = 2 * f / (1 + std::cos(ab));
    return {{"Xp", std::trunc(Xmin + (X0 + -rho * std::cos(ab) * xs))},
            {"Yp", std::trunc(Ymin + (Y0 - -rho * std::sin(ab) * ys))},
            {"Xc", std::trunc(Xmin + (X0 + -2 * c * std::cos(b) * xs))},
            {"Yc", std::trunc(Ymin + (Y0 - -2 * c * std::sin(b) * ys))}};
}

} // namespace support::drag
