#include "platform/backends/headless/replay_script.h"

#include <charconv>
#include <sstream>

#include "platform/framebuffer.h"

namespace platform::backends::headless {

namespace {

struct NamedKey {
    const char* name;
    uint8_t code;
};
constexpr NamedKey kNamedKeys[] = {
    {"esc", 27}, {"enter", 13}, {"space", 32}, {"bksp", 8}, {"tab", 9},
};

struct NamedButton {
    const char* name;
    int button;
};
constexpr NamedButton kNamedButtons[] = {{"left", 0}, {"right", 1}, {"middle", 2}};

bool parse_int(const std::string& word, int lo, int hi, int& out) {
    int v = 0;
    const char* end = word.data() + word.size();
    const auto r = std::from_chars(word.data(), end, v);
    if (r.ec != std::errc{} || r.ptr != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The line without its comment: `#` counts only at the start of a word, so that `type`
// can carry a `#` inside a word.
std::string strip_comment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool parse_key(const std::string& word, uint8_t& code) {
    for (const NamedKey& k : kNamedKeys) {
        if (word == k.name) {
            code = k.code;
            return true;
        }
    }
    if (word.size() == 2 && word[0] == '^') {
        const char c = word[1];
        if (c >= 'a' && c <= 'z') {
            code = static_cast<uint8_t>(c - 'a' + 1);
            return true;
        }
        if (c >= '@' && c <= '_') {
            code = static_cast<uint8_t>(c - '@');
            return true;
        }
        return false;
    }
    int v = 0;
    if (!parse_int(word, 0, 255, v)) return false;
    code = static_cast<uint8_t>(v);
    return true;
}

// Parses one line (comment already removed, not blank) into steps; false with a
// message on error.
bool parse_line(const std::string& text, int line, std::vector<ReplayStep>& steps,
                std::string& message) {
    const std::vector<std::string> w = split_words(text);
    const std::string& cmd = w[0];
    ReplayStep s;
    s.line = line;

    auto need = [&](size_t n, const char* usage) {
        if (w.size() == n) return true;
        message = std::string("expected '") + usage + "'";
        return false;
    };

    if (cmd == "key") {
        if (!need(2, "key N|^X|esc|enter|space|bksp|tab")) return false;
        uint8_t code = 0;
        if (!parse_key(w[1], code)) {
            message =
                "bad key '" + w[1] + "': give a code 0-255, ^X, esc, enter, space, bksp or tab";
            return false;
        }
        s.keys = {code};
    } else if (cmd == "ext") {
        if (!need(2, "ext N")) return false;
        int v = 0;
        if (!parse_int(w[1], 0, 255, v)) {
            message = "bad extended key '" + w[1] + "': give a code 0-255";
            return false;
        }
        s.keys = {0, static_cast<uint8_t>(v)};
    } else if (cmd == "type") {
        // The text runs from its first to its last non-blank character, inner spaces
        // included.
        const size_t start = text.find_first_not_of(" \t", text.find("type") + 4);
        const size_t end = text.find_last_not_of(" \t");
        if (w.size() < 2) {
            message = "expected 'type TEXT'";
            return false;
        }
        for (size_t i = start; i <= end; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 32 || c > 126) {
                message = "type takes printable characters only";
                return false;
            }
        }
        for (size_t i = start; i <= end; ++i) {
            s.keys = {static_cast<uint8_t>(text[i])};
            steps.push_back(s);
        }
        return true;
    } else if (cmd == "mouse") {
        if (!need(3, "mouse X Y")) return false;
        if (!parse_int(w[1], 0, Framebuffer::kWidth - 1, s.x) ||
            !parse_int(w[2], 0, Framebuffer::kHeight - 1, s.y)) {
            message = "mouse position must be a screen pixel, x 0-639 and y 0-479";
            return false;
        }
        s.kind = ReplayStep::Kind::mouse_move;
    } else if (cmd == "down" || cmd == "up") {
        if (w.size() > 2) {
            message = "expected '" + cmd + " [left|right|middle]'";
            return false;
        }
        s.kind = ReplayStep::Kind::button;
        s.down = cmd == "down";
        if (w.size() == 2) {
            bool found = false;
            for (const NamedButton& b : kNamedButtons) {
                if (w[1] == b.name) {
                    s.button = b.button;
                    found = true;
                }
            }
            if (!found) {
                message = "unknown button '" + w[1] + "': left, right or middle";
                return false;
            }
        }
    } else if (cmd == "wait") {
        if (!need(2, "wait N")) return false;
        if (!parse_int(w[1], 1, 1000000, s.count)) {
            message = "bad wait count '" + w[1] + "': give a number from 1";
            return false;
        }
        s.kind = ReplayStep::Kind::wait;
    } else if (cmd == "snap" || cmd == "state") {
        if (!need(2, cmd == "snap" ? "snap FILE.bmp" : "state FILE")) return false;
        s.kind = cmd == "snap" ? ReplayStep::Kind::snap : ReplayStep::Kind::state;
        s.file = w[1];
    } else {
        message = "unknown command '" + cmd + "'";
        return false;
    }
    steps.push_back(s);
    return true;
}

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

bool parse_replay_script(const std::string& text, const std::string& name,
                         std::vector<ReplayStep>& steps, std::string& error) {
    steps.clear();
    std::istringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string code = strip_comment(raw);
        if (code.find_first_not_of(" \t") == std::string::npos) continue;
        std::string message;
        if (!parse_line(code, line, steps, message)) {
            error = escaped_for_message(name) + ":" + std::to_string(line) + ": " +
                    escaped_for_message(message);
            steps.clear();
            return false;
        }
    }
    return true;
}

} // namespace platform::backends::headless
