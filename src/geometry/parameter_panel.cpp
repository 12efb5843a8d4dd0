#include "geometry/parameter_panel.h"

#include <cmath>
#include <cstdio>

#include "design/design_state.h"

void parameter_panel_lines(char lines[panel_line_count][panel_line_size]) {
    const double to_deg = 180 / 3.141592653589793;
    // The system focal length of an edge angle of 0 has no value; it is shown as inf.
    const double half_tan = std::tan(ds.thetae / 2.0);
    const double feq = half_tan != 0 ? (ds.d / 4.0) / half_tan : HUGE_VAL;
    struct Line {
        const char* format;
        double value;
    };
    const Line panel[panel_line_count] = {
        {"Paraboloid Offset (do)=%.3f", ds.Do},
        {"Subreflector Tilt (beta)= %.4f", ds.beta * to_deg},
        {"Eccentricity (e)= %.4f", ds.e},
        {"Feed Direction (alpha)= %.2f", ds.alpha * to_deg},
        {"Interfocal Distance (2c)= %.3f", 2.0 * ds.c},
        {"Paraboloid Focal Length (F)= %.3f", ds.focus_len},
        {"Subreflector Height (Vs)=%.2f", ds.vs},
        {"Clearance (dc)=%.2f", ds.dc},
        {"Feed Edge Angle (ThetaE)= %.2f", ds.thetae * to_deg},
        {"System Focal Length (Feq)= %.2f", feq},
    };
    for (int k = 0; k < panel_line_count; ++k)
        std::snprintf(lines[k], panel_line_size, panel[k].format, panel[k].value);
}
