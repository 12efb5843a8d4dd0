/*
 * Walks the text once with a forward cursor to check its grammar, and only then converts and
 * classifies it; both parsers leave value unchanged when they refuse.
 */
#include "numeric/decimal.h"

#include "numeric/arithmetic_traps.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool is_decimal(std::string_view text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && is_digit(text[at]))
            ++at;
        return at - from;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    // Digits on both sides of the point are counted together, so `7.` and `.5` pass but a lone `.`
    // fails.
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits() == 0) return false;
    }
    // Leftover text fails: `1.2.3` stops at its second point.
    return at == text.size();
}

bool parse_decimal(std::string_view text, double& value) {
    if (!is_decimal(text)) return false;
    const std::string whole(text); // strtod reads up to a terminating 0
    value = strtod_traps_held(whole.c_str());
    return true;
}

bool parse_user_number(std::string_view text, double& value) {
    double v = 0;
    if (!parse_decimal(text, v)) return false;
    // `1e999` has become infinite and is refused, while `1e-400` has become 0 and passes.
    const Magnitude m = magnitude(v);
    if (m == Magnitude::not_finite || m == Magnitude::subnormal) return false;
    value = v;
    return true;
}
