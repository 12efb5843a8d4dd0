#include "geometry/parameter_panel.h"

#include <cmath>
#include <cstdio>

#include "numeric/constants.h"
#include "state/design_state.h"

std::array<double, panel_line_count> parameter_panel_values(const DesignState& s) {
    const double to_deg = 180 / constants::pi;
    // The system focal length of an edge angle of 0 has no value; it is shown as inf.
    const double half_tan = std::tan(s.thetae / 2.0);
    const double feq = half_tan != 0 ? (s.d / 4.0) / half_tan : HUGE_VAL;
    return {
        s.Do,              // paraboloid offset
        s.beta * to_deg,   // subreflector tilt
        s.e,               // eccentricity
        s.alpha * to_deg,  // feed direction
        2.0 * s.c,         // interfocal distance
        s.focus_len,       // paraboloid focal length
        s.vs,              // subreflector height
        s.dc,              // clearance
        s.thetae * to_deg, // feed edge angle
        feq,               // system focal length
    };
}

void parameter_panel_lines(const DesignState& s, char lines[panel_line_count][panel_line_size]) {
    static const char* const formats[panel_line_count] = {
        "Paraboloid Offset (do)=%.3f",    "Subreflector Tilt (beta)= %.4f",
        "Eccentricity (e)= %.4f",         "Feed Direction (alpha)= %.2f",
        "Interfocal Distance (2c)= %.3f", "Paraboloid Focal Length (F)= %.3f",
        "Subreflector Height (Vs)=%.2f",  "Clearance (dc)=%.2f",
        "Feed Edge Angle (ThetaE)= %.2f", "System Focal Length (Feq)= %.2f",
    };
    const std::array<double, panel_line_count> values = parameter_panel_values(s);
    for (int k = 0; k < panel_line_count; ++k)
        std::snprintf(lines[k], panel_line_size, formats[k], values[k]);
}

void parameter_panel_lines(char lines[panel_line_count][panel_line_size]) {
    parameter_panel_lines(ds, lines);
}
