// The ten lines of the parameter panel: the solved geometry as the designer reads it.
#pragma once

#include <array>

#include "state/design_state.h"

constexpr int panel_line_count = 10;
constexpr int panel_line_size = 60; // each line's buffer; a longer text is cut

// The panel's values for the design s, in its order: Do, beta (deg), e, alpha (deg), 2c,
// F, Vs, dc, ThetaE (deg) and Feq (inf for an edge angle of 0).
std::array<double, panel_line_count> parameter_panel_values(const DesignState& s);

// Formats the panel for the design s (angles in degrees); the first form for `ds`.
void parameter_panel_lines(char lines[panel_line_count][panel_line_size]);
void parameter_panel_lines(const DesignState& s, char lines[panel_line_count][panel_line_size]);
