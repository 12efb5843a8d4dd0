#include "session/readout.h"

#include <cstdio>

namespace {

// A value as "%.2f", right-aligned in 6 characters by "%6s"; the buffer holds any double.
void field(double v, char (&out)[330]) {
    char digits[330];
    std::snprintf(digits, sizeof digits, "%.2f", v);
    std::snprintf(out, sizeof out, "%6s", digits);
}

} // namespace

void readout_text(double x, double y, char (&text)[readout_size]) {
    char xs[330], ys[330];
    field(x, xs);
    field(y, ys);
    std::snprintf(text, readout_size, "( %.6s, %.6s )", xs, ys);
}
