// The ten lines of the parameter panel: the solved geometry as the designer reads it.
#pragma once

#include "state/design_state.h"

constexpr int panel_line_count = 10;
constexpr int panel_line_size = 60; // each line's buffer; a longer text is cut

// Formats the panel for the design s (angles in degrees); the first form for `ds`.
void parameter_panel_lines(char lines[panel_line_count][panel_line_size]);
void parameter_panel_lines(const DesignState& s, char lines[panel_line_count][panel_line_size]);
