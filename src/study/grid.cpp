#include "study/grid.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numeric/decimal.h"
#include "numeric/units.h"

namespace study {

namespace {

// A decimal number, as a design word takes it (no hexadecimal, no spaces).
bool parse_number(const std::string& text, double& v) {
    return parse_decimal(text, v) && std::isfinite(v);
}

int input_index(const std::string& name) {
    for (int k = 0; k < input_count; ++k)
        if (name == input_names[k]) return k;
    return -1;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A float value as the design reads it, or the reason it cannot be one.
bool to_float_text(double v, std::string& text, std::string& error) {
    if (v != 0 && (std::fabs(v) > FLT_MAX || std::fabs(v) < FLT_MIN)) {
        error = "out of range";
        return false;
    }
    text = float_text(static_cast<float>(v));
    return true;
}

// Why a range's step is finer than the values it steps (single precision, as a design
// reads them) can tell apart near the range's largest value, or empty.
std::string below_resolution(double from, double to, double step) {
    const double top = std::max(std::fabs(from), std::fabs(to));
    if (!(top < FLT_MAX)) return ""; // such values are refused as out of range
    const float at = static_cast<float>(top);
    const double resolution = double(std::nextafter(at, FLT_MAX)) - double(at);
    if (std::fabs(step) >= resolution) return "";
    char text[160];
    std::snprintf(text, sizeof text,
                  "the step %g is below the resolution of the values (%g near %g, single "
                  "precision): its values would repeat",
                  std::fabs(step), resolution, top);
    return text;
}

constexpr int scaled_inputs[] = {0, 1, 2, 3}; // D, Vs, dc, L

// D, Vs, dc and L multiplied by scale, each checked as its input is; else the reason.
std::string scale_lengths(DesignInputs& d, double scale) {
    for (int input : scaled_inputs) {
        const double base = std::strtof(d.text[input].c_str(), nullptr);
        std::string why;
        if (!to_float_text(base * scale, d.text[input], why))
            return std::string(input_names[input]) + " scaled: " + why;
        why = check_input(input, d.text[input]);
        if (!why.empty()) return why;
    }
    return "";
}

// The values of a config axis: a list of Gregorian and Cassegrain.
std::string read_config_axis(const std::string& value, bool range, Axis& axis) {
    if (range) return "config takes a list, not a range";
    for (const std::string& item : split(value, ',')) {
        const std::string why = check_input(config_input, item);
        if (!why.empty()) return why;
        axis.texts.push_back(item);
        axis.values.push_back(item == "Cassegrain" ? 1 : 0);
    }
    return "";
}

// The values of a numeric axis (a range or a list), each as the design reads it and
// checked as its input is (a scale must be above 0).
std::string read_number_axis(const std::string& value, bool range, Axis& axis) {
    std::vector<double> numbers;
    std::string why;
    if (range) {
        if (!parse_range(value, numbers, why)) return why;
    } else {
        for (const std::string& item : split(value, ',')) {
            double v = 0;
            if (!parse_number(item, v)) return "'" + item + "' is not a number";
            numbers.push_back(v);
        }
    }
    for (double v : numbers) {
        std::string text;
        if (!to_float_text(v, text, why)) return why;
        if (axis.input < 0) {
            if (!(v > 0)) return "a scale must be above 0";
        } else {
            why = check_input(axis.input, text);
            if (!why.empty()) return why;
        }
        axis.texts.push_back(text);
        axis.values.push_back(std::strtof(text.c_str(), nullptr));
    }
    return "";
}

// The values of a swept argument, or the reason they cannot be read.
std::string read_axis(const std::string& value, bool range, Axis& axis) {
    return axis.input == config_input ? read_config_axis(value, range, axis)
                                      : read_number_axis(value, range, axis);
}

} // namespace

std::string scale_design(DesignInputs& d, const std::string& text) {
    double scale = 0;
    if (!parse_number(text, scale)) return "not a number";
    if (!(scale > 0)) return "a scale must be above 0";
    return scale_lengths(d, scale);
}

std::string float_text(float v) {
    // No text of fewer significant digits than the shortest one that reads back as v can
    // read back as v, so the search starts there.
    char text[32];
    const std::to_chars_result shortest =
        std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    int least = 0;
    for (const char* p = text; p < shortest.ptr && *p != 'e'; ++p)
        least += *p >= '0' && *p <= '9';
    for (int digits = std::max(least, 1); digits <= 9; ++digits) {
        // As "%.*g" writes it (to_chars is that conversion, several times faster).
        const std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, double(v),
                                                     std::chars_format::general, digits);
        *r.ptr = '\0';
        // An exponent only where plain digits would be long ("1e+01" is written 10).
        const bool exponent = std::strchr(text, 'e') != nullptr;
        const bool plain_range = std::fabs(v) >= 1e-4f && std::fabs(v) < 1e9f;
        if (std::strtof(text, nullptr) == v && !(exponent && plain_range)) break;
    }
    return text;
}

bool parse_range(const std::string& text, std::vector<double>& values, std::string& error) {
    const std::vector<std::string> parts = split(text, ':');
    double from = 0, to = 0, step = 0;
    if (parts.size() != 3 || !parse_number(parts[0], from) || !parse_number(parts[1], to) ||
        !parse_number(parts[2], step)) {
        error = "a range is FROM:TO:STEP with three numbers";
        return false;
    }
    if (!(step > 0) && !(step < 0)) {
        error = "the step of a range must not be 0";
        return false;
    }
    if (std::fpclassify(step) == FP_SUBNORMAL) {
        error = "the step is a subnormal number (below 2.2e-308 in size), too small to step by";
        return false;
    }
    const double span = (to - from) / step;
    if (span + 1e-9 < 0) {
        error = "the range is empty (TO lies before FROM in the step's direction)";
        return false;
    }
    if (const std::string why = below_resolution(from, to, step); !why.empty()) {
        error = why;
        return false;
    }
    if (!std::isfinite(span) || span >= double(max_designs)) {
        error = "the range has more than 1000000 values";
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(std::floor(span + 1e-9)) + 1;
    values.clear();
    for (std::size_t i = 0; i < n; ++i)
        values.push_back(from + double(i) * step);
    return true;
}

bool Grid::parse(const std::vector<std::string>& args, std::string& error) {
    for (const std::string& arg : args)
        if (!parse_argument(arg, error)) return false;
    return check_frequency(error);
}

bool Grid::physical() const {
    if (reference_hz_ > 0) return true;
    for (const Axis& a : axes_)
        if (a.input == frequency_axis) return true;
    return false;
}

// What the frequency asks of the other values: no scale beside a freq sweep, a frequency
// for lengths with a unit, and --freq for lengths in wavelengths with a freq sweep.
bool Grid::check_frequency(std::string& error) const {
    const bool swept = !given_[input_count + 1].empty();
    if (swept && !given_[input_count].empty()) {
        error = "'" + given_[input_count] + "' and '" + given_[input_count + 1] +
                "': scale scales the geometry in wavelengths and freq the frequency of one "
                "physical design; give one of them";
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        if (in_metres_[k] && !physical()) {
            error = "'" + given_[k] +
                    "': a length with a unit needs a frequency (--freq, "
                    "--wavelength or freq=)";
            return false;
        }
        if (swept && !in_metres_[k] && !(reference_hz_ > 0)) {
            error = std::string("a freq sweep fixes the lengths in metres: ") + input_names[k] +
                    " is in wavelengths, which needs --freq (the frequency they are given at)";
            return false;
        }
    }
    return true;
}

bool Grid::parse_physical_length(int input, const std::string& value, std::string& why) {
    if (input > 3 || units::unit_start(value) == value.size()) return false;
    units::Length l;
    std::string unknown;
    if (!units::parse_length(value, l, unknown)) {
        // Without a frequency a word of no known unit is malformed as it always was.
        if (!(reference_hz_ > 0)) return false;
        why = unknown;
        return true;
    }
    if (!l.physical) {
        why = check_input(input, value.substr(0, units::unit_start(value)));
        if (why.empty()) fixed_.text[input] = float_text(std::strtof(value.c_str(), nullptr));
        return true;
    }
    if (!(l.metres > 0)) {
        why = "a length with a unit must be above 0";
        return true;
    }
    metres_[input] = l.metres;
    in_metres_[input] = true;
    fixed_.text[input].clear(); // in wavelengths at each design's frequency
    return true;
}

namespace {

// The numbers of a freq axis's value, their unit taken off: the last one's unit, which
// the others may repeat; else the reason.
std::string frequency_numbers(const std::string& value, char sep, std::vector<std::string>& parts,
                              double& scale) {
    parts = split(value, sep);
    const std::string& last = parts.back();
    const std::string unit = last.substr(units::unit_start(last));
    std::string why;
    if (unit.empty())
        return std::string("a frequency needs a unit on its last number (") +
               units::frequency_unit_names() + "), such as freq=10.7:12.75:0.05GHz";
    if (!units::parse_frequency("1" + unit, scale, why)) return why;
    for (std::string& p : parts) {
        const std::string u = p.substr(units::unit_start(p));
        if (!u.empty() && u != unit) return "'" + p + "': one unit for all the frequencies";
        p.erase(units::unit_start(p));
    }
    return "";
}

} // namespace

// freq=FROM:TO:STEP or freq=f1,f2,..., a unit on the last number.
bool Grid::parse_frequency_axis(const std::string& arg, const std::string& value,
                                std::string& error) {
    const bool range = value.find(':') != std::string::npos;
    std::vector<std::string> parts;
    double scale = 0;
    std::string why = frequency_numbers(value, range ? ':' : ',', parts, scale);
    std::vector<double> numbers;
    if (why.empty() && range) {
        parse_range(parts[0] + ":" + (parts.size() > 1 ? parts[1] : "") + ":" +
                        (parts.size() > 2 ? parts[2] : ""),
                    numbers, why);
        if (parts.size() != 3) why = "a range is FROM:TO:STEP with three numbers";
    }
    for (std::size_t k = 0; why.empty() && !range && k < parts.size(); ++k) {
        double v = 0;
        if (!parse_number(parts[k], v)) why = "'" + parts[k] + "' is not a number";
        numbers.push_back(v);
    }
    Axis axis;
    axis.name = "freq";
    axis.input = frequency_axis;
    for (std::size_t k = 0; why.empty() && k < numbers.size(); ++k) {
        const double hz = numbers[k] * scale;
        if (!(hz > 0) || !std::isfinite(hz)) why = "a frequency must be above 0";
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", hz / 1e9);
        axis.texts.push_back(text);
        axis.values.push_back(hz / 1e9);
        axis.hz.push_back(hz);
    }
    if (why.empty()) return add_axis(std::move(axis), error);
    error = "'" + arg + "': " + why;
    return false;
}

// Each design value once: a second argument for it names both.
bool Grid::note_given(int slot, const std::string& name, const std::string& arg,
                      std::string& error) {
    std::string& first = given_[static_cast<std::size_t>(slot)];
    if (first.empty()) {
        first = arg;
        return true;
    }
    error = "'" + first + "' and '" + arg + "' both give " + name;
    return false;
}

bool Grid::parse_argument(const std::string& arg, std::string& error) {
    if (arg == "Gregorian" || arg == "Cassegrain") {
        if (!note_given(config_input, "config", arg, error)) return false;
        fixed_.text[config_input] = arg;
        return true;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const int input = input_index(name);
    if (eq == std::string::npos || (input < 0 && name != "scale" && name != "freq")) {
        error = "'" + arg +
                "': not a design value (D Vs dc L ThetaE config Tf ThetaP PhiCut scale freq)";
        return false;
    }
    const int slot = input >= 0 ? input : name == "scale" ? input_count : input_count + 1;
    if (!note_given(slot, name, arg, error)) return false;
    const std::string value = arg.substr(eq + 1);
    if (name == "freq") return parse_frequency_axis(arg, value, error);
    const bool range = value.find(':') != std::string::npos;
    const bool list = value.find(',') != std::string::npos;
    std::string why;
    if (!range && !list && parse_physical_length(input, value, why)) {
    } else if (!range && !list && name != "scale") {
        why = check_input(input, value);
        if (why.empty())
            fixed_.text[input] =
                input == config_input ? value : float_text(std::strtof(value.c_str(), nullptr));
    } else {
        Axis axis;
        axis.name = name;
        axis.input = input;
        why = read_axis(value, range, axis);
        if (why.empty()) return add_axis(std::move(axis), error);
    }
    if (why.empty()) return true;
    error = "'" + arg + "': " + why;
    return false;
}

bool Grid::add_axis(Axis axis, std::string& error) {
    if (axis.texts.size() > SIZE_MAX / size()) {
        error = "the grid has more than " + std::to_string(SIZE_MAX) +
                " designs, more than a study can number";
        return false;
    }
    axes_.push_back(std::move(axis));
    return true;
}

std::size_t Grid::size() const {
    std::size_t n = 1;
    for (const Axis& a : axes_)
        n *= a.texts.size();
    return n;
}

std::vector<std::size_t> Grid::position(std::size_t i) const {
    std::vector<std::size_t> at(axes_.size());
    for (std::size_t k = axes_.size(); k-- > 0;) {
        at[k] = i % axes_[k].texts.size();
        i /= axes_[k].texts.size();
    }
    return at;
}

std::string Grid::follow_frequency(DesignInputs& d, double hz) const {
    d.frequency_hz = hz;
    for (int k = 0; k < 4; ++k) {
        if (!in_metres_[k] || !d.text[k].empty()) {
            // In wavelengths at --freq: fixed there in metres, followed elsewhere.
            const double lambdas = std::strtof(d.text[k].c_str(), nullptr);
            d.metres[k] = lambdas * units::wavelength_m(reference_hz_);
            if (hz == reference_hz_) continue;
        } else {
            d.metres[k] = metres_[k];
        }
        std::string why;
        if (!to_float_text(units::in_wavelengths(d.metres[k], hz), d.text[k], why))
            return std::string(input_names[k]) + ": " + why;
        why = check_input(k, d.text[k]);
        if (!why.empty()) return why;
    }
    return "";
}

bool Grid::scaled_design(std::size_t i, DesignInputs& d, std::string& error) const {
    d = fixed_;
    const std::vector<std::size_t> at = position(i);
    double scale = 1, hz = reference_hz_;
    bool scaled = false;
    for (std::size_t k = 0; k < axes_.size(); ++k) {
        if (axes_[k].input == frequency_axis) {
            hz = axes_[k].hz[at[k]];
        } else if (axes_[k].input < 0) {
            scale = axes_[k].values[at[k]];
            scaled = true;
        } else {
            d.text[axes_[k].input] = axes_[k].texts[at[k]];
        }
    }
    if (hz > 0) error = follow_frequency(d, hz);
    if (!error.empty()) return false;
    if (!scaled) return true;
    error = scale_lengths(d, scale);
    return error.empty();
}

DesignInputs Grid::design(std::size_t i) const {
    DesignInputs d;
    std::string error;
    scaled_design(i, d, error); // check_scaled has ruled failures out
    return d;
}

bool Grid::check_scaled(std::string& error, std::size_t first, std::size_t step) const {
    bool has_scale = physical();
    for (const Axis& a : axes_)
        has_scale = has_scale || a.input < 0;
    DesignInputs d;
    const std::size_t count = size() > first ? (size() - 1 - first) / step + 1 : 0;
    for (std::size_t j = 0; has_scale && j < count; ++j) {
        const std::size_t i = first + j * step;
        std::string why;
        if (!scaled_design(i, d, why)) {
            error = std::string(physical() ? "freq" : "scale") + ": design " +
                    std::to_string(i + 1) + ": " + why;
            return false;
        }
    }
    return true;
}

} // namespace study
