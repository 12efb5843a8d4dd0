// The values the parameter dialog's rows take, in the rows' units (lengths in
// wavelengths, angles in degrees, taper in dB), and the design path of the dialog
// without the screen: the inputs set and the design solved and judged as the dialog does.
#pragma once

#include <cstdint>

#include "state/design_state.h"

struct DialogValues {
    float d = 0;
    float vs = 0;
    float dc = 0;
    float L = 0;
    float edge_deg = 0;
    int16_t sigma = 1;
    float taper = 0;
    float elevat_deg = 0;
    float phi_deg = 0;
};

// What the dialog does after its rows: converts the wanted edge angle (degrees) into
// s.thetae, sets the feed exponent and sizes the horn, screens the inputs, solves and
// judges the result (a negative c is refused with design_message::not_possible). The
// caller has set s.d, vs, dcdes, dc, L, Ldes, sigma, taper, elevat and phi as the dialog's
// rows do. Returns design_message::accepted when the design is accepted, else its message
// code. Touches nothing but s.
int solve_typed_design(DesignState& s, float edge_angle_deg);

// The values that accepting every row of the start-up dialog gives.
DialogValues startup_dialog_values();

// Sets the inputs of s as the dialog's rows do.
void set_design_inputs(DesignState& s, const DialogValues& values);
