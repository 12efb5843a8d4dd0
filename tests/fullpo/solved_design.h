// Designs typed as the batch commands take them, solved by the program's own solver,
// and handed to the full dual-reflector model as plain values.
#pragma once

#include <optional>

#include "design/dialog_values.h"
#include "fullpo/geometry.h"
#include "state/design_state.h"

namespace fullpo_test {

struct TypedDesign {
    const char* name;
    int sigma; // +1 Gregorian, −1 Cassegrain
    float d, vs, dc, L, edge_deg;
    float taper = 10; // dB, for the raised cosine's exponent
};

struct SolvedDesign {
    fullpo::DesignGeometry geometry;
    double exponent = 0; // the raised cosine's, from the taper at thetae
};

// Applies the design as the batch commands do and solves it; nullopt if refused.
inline std::optional<SolvedDesign> solve(const TypedDesign& t) {
    DialogValues a = startup_dialog_values();
    a.d = t.d;
    a.vs = t.vs;
    a.dc = t.dc;
    a.L = t.L;
    a.edge_deg = t.edge_deg;
    a.sigma = static_cast<int16_t>(t.sigma);
    a.taper = t.taper;
    // As the batch commands apply a design (apply_design_args).
    reset_design_state();
    assign_startup_inputs();
    allocate_export_buffers();
    build_message_table();
    set_design_inputs(ds, a);
    if (solve_typed_design(ds, a.edge_deg) >= 0) return std::nullopt;
    SolvedDesign s;
    s.geometry = {ds.focus_len, ds.Do, ds.d, ds.e, ds.c, ds.beta, ds.alpha, ds.thetae};
    s.exponent = ds.exponent;
    return s;
}

// The start-up designs and the worked examples of C. Granet, "Designing classical
// offset Cassegrain or Gregorian dual-reflector antennas from combinations of prescribed
// geometric parameters", IEEE Antennas Propagat. Mag. 44(3), 2002, Table 5.
inline const TypedDesign startup_gregorian{"start-up Gregorian", 1, 100, 15, 14, 67, 14};
inline const TypedDesign startup_cassegrain{"start-up Cassegrain", -1, 100, 15, 14, 67, 14};
inline const TypedDesign granet[4] = {
    {"Granet example 1", -1, 100, 15.4357f, 10.9297f, 95.539f, 11.8767f, 12},
    {"Granet example 2", 1, 100, 15.7343f, 10.2326f, 97.1173f, 11.9131f, 12},
    {"Granet example 3", -1, 45, 10.3546f, 4.51682f, 33.4299f, 10.32476f, 12},
    {"Granet example 4", 1, 24, 10.7156f, 9.20998f, 26.86245f, 11.50497f, 12},
};

// The start-up Gregorian with D, Vs, dc and L scaled by s.
inline TypedDesign scaled_startup(float s) {
    TypedDesign t = startup_gregorian;
    t.d *= s;
    t.vs *= s;
    t.dc *= s;
    t.L *= s;
    return t;
}

} // namespace fullpo_test
