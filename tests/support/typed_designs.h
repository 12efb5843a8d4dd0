// Seeded random designs as the dialog's rows can take them, for the sweeps that run many
// typed designs through the solver and the displays.
#pragma once

#include <random>

#include "batch/batch_commands.h"

namespace support {

// A value as a dialog field can hold it: up to seven characters of "-", digits and "."
// (two decimals), denser near lo.
inline float field_value(std::mt19937& rng, float lo, float hi) {
    std::uniform_real_distribution<float> u(0, 1);
    const float v = lo + (hi - lo) * u(rng) * u(rng);
    return static_cast<float>(static_cast<long>(v * 100)) / 100;
}

// Typed design k: mostly near the start-up design, every fourth anywhere the fields reach.
inline DesignArgs typed_design(std::mt19937& rng, int k) {
    DesignArgs a = startup_design_args();
    const bool wild = k % 4 == 0;
    a.d = field_value(rng, wild ? 0 : 4, wild ? 99999 : 2000);
    a.vs = field_value(rng, wild ? -99 : 1, wild ? 99999 : a.d);
    a.dc = field_value(rng, wild ? -999 : 0, wild ? 99999 : a.d / 2);
    a.L = field_value(rng, wild ? -999 : 1, wild ? 999999 : 3 * a.d);
    a.edge_deg = field_value(rng, 0.01f, wild ? 999 : 60);
    if (a.edge_deg <= 0) a.edge_deg = 0.01f;
    a.sigma = rng() % 2 ? 1 : -1;
    a.taper = field_value(rng, 0, 100);
    a.elevat_deg = field_value(rng, wild ? -999 : -5, wild ? 9999 : 5);
    a.phi_deg = field_value(rng, 0, 360);
    return a;
}

} // namespace support
