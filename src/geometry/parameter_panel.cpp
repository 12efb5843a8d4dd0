#include "geometry/parameter_panel.h"

#include <cmath>
#include <cstdio>

#include "numeric/constants.h"
#include "state/design_state.h"

void parameter_panel_lines(const DesignState& s, char lines[panel_line_count][panel_line_size]) {
    const double to_deg = 180 / constants::pi;
    // The system focal length of an edge angle of 0 has no value; it is shown as inf.
    const double half_tan = std::tan(s.thetae / 2.0);
    const double feq = half_tan != 0 ? (s.d / 4.0) / half_tan : HUGE_VAL;
    struct Line {
        const char* format;
        double value;
    };
    const Line panel[panel_line_count] = {
        {"Paraboloid Offset (do)=%.3f", s.Do},
        {"Subreflector Tilt (beta)= %.4f", s.beta * to_deg},
        {"Eccentricity (e)= %.4f", s.e},
        {"Feed Direction (alpha)= %.2f", s.alpha * to_deg},
        {"Interfocal Distance (2c)= %.3f", 2.0 * s.c},
        {"Paraboloid Focal Length (F)= %.3f", s.focus_len},
        {"Subreflector Height (Vs)=%.2f", s.vs},
        {"Clearance (dc)=%.2f", s.dc},
        {"Feed Edge Angle (ThetaE)= %.2f", s.thetae * to_deg},
        {"System Focal Length (Feq)= %.2f", feq},
    };
    for (int k = 0; k < panel_line_count; ++k)
        std::snprintf(lines[k], panel_line_size, panel[k].format, panel[k].value);
}

void parameter_panel_lines(char lines[panel_line_count][panel_line_size]) {
    parameter_panel_lines(ds, lines);
}
