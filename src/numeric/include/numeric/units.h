// Physical units at the edges: frequencies and lengths as the user types them. Every
// engine works in wavelengths; these turn a typed quantity into SI units, and a length in
// metres into wavelengths at a frequency, so that a design typed in metres reaches the
// engine as the same floats as the same design typed in wavelengths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace units {

// The speed of light in vacuum, m/s: exact by the definition of the metre (SI, 1983).
constexpr double speed_of_light = 299792458.0;

// A frequency: a decimal number and a unit, `12GHz`, `11700MHz`, `1.2e10Hz` (Hz, kHz, MHz,
// GHz, THz, as written; no space). True with hz > 0 in hertz; false with the reason in
// error (no unit, an unknown unit naming the units there are, not above 0).
bool parse_frequency(std::string_view text, double& hz, std::string& error);

// A length as typed: a decimal number with no unit or `lambda` (wavelengths), or with
// m, cm, mm, in or ft (metres; the inch is 0.0254 m and the foot 0.3048 m, exactly).
struct Length {
    double value = 0;      // as typed, in its unit
    bool physical = false; // a unit of length was given: metres is the length
    double metres = 0;     // when physical
};
// True with the length; false with the reason (not a number, an unknown unit naming the
// units there are).
bool parse_length(std::string_view text, Length& out, std::string& error);

// Where a typed quantity's unit begins: the first letter after the number's last digit,
// point or exponent (an `e` followed by a digit or a sign is the exponent's); the text's
// size when it has no unit.
std::size_t unit_start(std::string_view text);

// A frequency given as its wavelength (a length above 0 with a unit of length, `25mm`):
// true with hz = c / λ; false with the reason.
bool parse_wavelength(std::string_view text, double& hz, std::string& error);

// The wavelength (m) at a frequency (Hz), and a length in metres in wavelengths there.
double wavelength_m(double hz);
double in_wavelengths(double metres, double hz);

// The names of the units, for messages: "m, cm, mm, in, ft (or lambda, or none:
// wavelengths)" and "Hz, kHz, MHz, GHz, THz".
const char* length_unit_names();
const char* frequency_unit_names();

} // namespace units
