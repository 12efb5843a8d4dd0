// The validity checks of a design. Each returns design_message::accepted (-1) when the
// design is accepted, else the code (0 ... 4) of its design message; the conditions are
// tested in a fixed order and the last one that holds decides. Both only read the record
// given.
#pragma once

#include "design/design_message.h"
#include "state/design_state.h"

// Screens the typed inputs before the solver runs (dc, L and thetae hold the typed
// clearance, length and edge angle).
int pre_check1(const DesignState& s);

// Judges a solved or dragged geometry.
int check_err1(const DesignState& s);
