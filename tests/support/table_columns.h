// Reading a sweep's rows back: fields split at a separator, numbers formatted as the
// single-design commands print them, and a column read as the float or double it holds.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace support {

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> f;
    std::size_t a = 0;
    for (;;) {
        const std::size_t b = s.find(sep, a);
        f.push_back(s.substr(a, b - a));
        if (b == std::string::npos) return f;
        a = b + 1;
    }
}

inline std::string fmt(const char* format, double v) {
    char text[128];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// A float column holds a float's exact value; a double column a double's.
inline double single(const std::string& s) {
    return double(std::strtof(s.c_str(), nullptr));
}
inline double dual(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

} // namespace support
