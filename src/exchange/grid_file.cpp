#include "exchange/grid_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "safefile/safe_file.h"

namespace exchange {

namespace {

void append(std::string& out, const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    out += text;
}

std::string clean_line(const std::string& text) {
    std::string line;
    for (char ch : text)
        if (ch != '%') line += (ch == '\n' || ch == '\r') ? ' ' : ch;
    return line == "++++" ? "+++" : line;
}

} // namespace

std::string format_grid(const UvGrid& grid) {
    std::string out = "VERSION: TICRA-EM-FIELD-V0.1\n";
    for (const std::string& line : grid.text)
        out += clean_line(line) + '\n';
    out += "FREQUENCY_NAME: frequency\nFREQUENCIES [GHz]:\n";
    append(out, "%.10g\n", grid.frequency_ghz);
    out += "++++\n1\n1 3 2 1\n0 0\n";
    append(out, "%.10E ", grid.xs);
    append(out, "%.10E ", grid.ys);
    append(out, "%.10E ", grid.xe);
    append(out, "%.10E\n", grid.ye);
    out += std::to_string(grid.nx) + ' ' + std::to_string(grid.ny) + " 0\n";
    for (const auto& p : grid.points) {
        append(out, "%.10E ", p[0].real());
        append(out, "%.10E ", p[0].imag());
        append(out, "%.10E ", p[1].real());
        append(out, "%.10E\n", p[1].imag());
    }
    return out;
}

bool write_grid_file(const std::string& path, const UvGrid& grid, std::string& why) {
    if (grid.nx < 1 || grid.ny < 1 ||
        grid.points.size() != static_cast<size_t>(grid.nx) * static_cast<size_t>(grid.ny)) {
        why = "the grid's points are not NX x NY";
        return false;
    }
    for (const auto& p : grid.points)
        for (const numeric::cplx& c : p)
            if (!std::isfinite(c.real()) || !std::isfinite(c.imag())) {
                why = "the field is not finite everywhere on the grid";
                return false;
            }
    const std::string text = format_grid(grid);
    if (const int e = safefile::write_whole_file(path, text)) {
        why = std::strerror(e);
        return false;
    }
    return true;
}

} // namespace exchange
