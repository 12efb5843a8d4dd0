#include "numeric/units.h"

#include <cstddef>

#include "numeric/decimal.h"

namespace units {

namespace {

struct Unit {
    const char* name;
    double scale; // SI units per unit
};

constexpr Unit frequency_units[] = {
    {"Hz", 1}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}, {"THz", 1e12}};
constexpr Unit length_units[] = {
    {"m", 1}, {"cm", 1e-2}, {"mm", 1e-3}, {"in", 0.0254}, {"ft", 0.3048}};

std::string quoted(std::string_view text) {
    std::string q(1, '\'');
    q.append(text);
    q.push_back('\'');
    return q;
}

} // namespace

std::size_t unit_start(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool exponent = (c == 'e' || c == 'E') && i + 1 < text.size() &&
                              ((text[i + 1] >= '0' && text[i + 1] <= '9') || text[i + 1] == '+' ||
                               text[i + 1] == '-');
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            if (!exponent) return i;
            i += 2;
            continue;
        }
        ++i;
    }
    return text.size();
}

const char* length_unit_names() {
    return "m, cm, mm, in, ft (or lambda, or none: wavelengths)";
}

const char* frequency_unit_names() {
    return "Hz, kHz, MHz, GHz, THz";
}

bool parse_frequency(std::string_view text, double& hz, std::string& error) {
    const std::size_t at = unit_start(text);
    const std::string_view number = text.substr(0, at), unit = text.substr(at);
    double v = 0;
    if (!parse_user_number(number, v)) {
        error = "the frequency " + quoted(text) + " is not a number with a unit, such as 12GHz";
        return false;
    }
    if (unit.empty()) {
        error = "the frequency " + quoted(text) + " needs a unit (" + frequency_unit_names() + ")";
        return false;
    }
    for (const Unit& u : frequency_units) {
        if (unit != u.name) continue;
        hz = v * u.scale;
        if (!(hz > 0)) {
            error = "the frequency " + quoted(text) + " must be above 0";
            return false;
        }
        return true;
    }
    error = "the frequency " + quoted(text) + " has an unknown unit '" + std::string(unit) + "' (" +
            frequency_unit_names() + ")";
    return false;
}

bool parse_length(std::string_view text, Length& out, std::string& error) {
    const std::size_t at = unit_start(text);
    const std::string_view number = text.substr(0, at), unit = text.substr(at);
    double v = 0;
    if (!parse_user_number(number, v)) {
        error = "the length " + quoted(text) + " is not a number";
        return false;
    }
    out = Length{};
    out.value = v;
    if (unit.empty() || unit == "lambda") return true;
    for (const Unit& u : length_units) {
        if (unit != u.name) continue;
        out.physical = true;
        out.metres = v * u.scale;
        return true;
    }
    error = "the length " + quoted(text) + " has an unknown unit '" + std::string(unit) + "' (" +
            length_unit_names() + ")";
    return false;
}

bool parse_wavelength(std::string_view text, double& hz, std::string& error) {
    Length l;
    if (!parse_length(text, l, error)) return false;
    if (!l.physical || !(l.metres > 0)) {
        error = "the wavelength " + quoted(text) + " is not a length above 0 with a unit (" +
                length_unit_names() + "), such as 25mm";
        return false;
    }
    hz = speed_of_light / l.metres;
    return true;
}

double wavelength_m(double hz) {
    return speed_of_light / hz;
}

double in_wavelengths(double metres, double hz) {
    return metres * hz / speed_of_light;
}

} // namespace units
