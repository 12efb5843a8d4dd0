// The coordinate readout at the top of the screen.
#pragma once

#include <cstddef>

// Longest readout text and its terminator: "( " + 6 + ", " + 6 + " )".
constexpr std::size_t readout_size = 19;

// The readout of a point x, y wavelengths from F1: each value with two decimals,
// right-aligned in 6 characters and cut to its first 6, as in "(   1.50,  -2.25 )".
void readout_text(double x, double y, char (&text)[readout_size]);
