// Far fields on a regular (u, v) grid in the `.grd` text format of reflector tools.
//
// A file is
//   header text lines, then a line "++++" that ends them; the header holds
//     "VERSION: TICRA-EM-FIELD-V0.1", free text, "FREQUENCY_NAME: frequency" and
//     "FREQUENCIES [GHz]:" with the frequency on the next line,
//   KTYPE (1: a grid),
//   NSET ICOMP NCOMP IGRID (sets, field components, components per point, grid type),
//   IX IY, one line per set (the set's grid offset, not a sample index),
//   XS YS XE YE (the grid's first and last u and v),
//   NX NY KLIMIT (points along u and v; KLIMIT 0: every row holds NX points),
//   NX × NY points row by row, u fastest, NCOMP complex components each.
// Written here: one set, ICOMP 3 (Ludwig-3 co- and cross-polar, reference x), NCOMP 2,
// IGRID 1 (u = sinθ cosφ, v = sinθ sinφ), numbers in %.10E.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "numeric/vec3.h"

namespace exchange {

struct UvGrid {
    std::vector<std::string> text; // free text lines after the version line
    double frequency_ghz = 0;      // the frequency line's value
    double xs = 0, ys = 0, xe = 0, ye = 0;
    int nx = 0, ny = 0;
    std::vector<std::array<numeric::cplx, 2>> points; // nx × ny, u fastest: co, cx
};

// The file's text. Text lines lose CR, LF and '%' (which readers take for comments).
std::string format_grid(const UvGrid& grid);

// Writes the file complete or not at all; false with why when it cannot, or when the
// points are not nx × ny finite numbers.
bool write_grid_file(const std::string& path, const UvGrid& grid, std::string& why);

} // namespace exchange
