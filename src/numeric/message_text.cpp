#include "numeric/message_text.h"

namespace {

constexpr std::size_t quoted_bytes = 40;

} // namespace

std::string escaped_for_message(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127 && c != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string quoted_for_message(const std::string& text) {
    if (text.size() <= quoted_bytes) return "\"" + escaped_for_message(text) + "\"";
    return "\"" + escaped_for_message(text.substr(0, quoted_bytes)) + "...\"";
}
