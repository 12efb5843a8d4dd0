#include "platform/backends/headless/replay_script.h"

#include <charconv>
#include <sstream>

#include "numeric/message_text.h"
#include "platform/framebuffer.h"
#include "platform/key_codes.h"

namespace platform::backends::headless {

namespace {

struct NamedKey {
    const char* name;
    uint8_t code;
};
constexpr NamedKey kNamedKeys[] = {
    {"esc", keys::esc},        {"enter", keys::enter}, {"space", keys::space},
    {"bksp", keys::backspace}, {"tab", keys::tab},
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

// A line of the script being parsed: its text (comment already removed, not blank),
// its words and its number.
struct ScriptLine {
    const std::string& text;
    std::vector<std::string> words;
    int number;

    ReplayStep step() const {
        ReplayStep s;
        s.line = number;
        return s;
    }
};

// Whether the line has n words; if not, the usage in message.
bool word_count(const ScriptLine& l, size_t n, const char* usage, std::string& message) {
    if (l.words.size() == n) return true;
    message = std::string("expected '") + usage + "'";
    return false;
}

// Each command appends the steps of its line; false with a message on error.
using CommandParser = bool (*)(const ScriptLine& l, std::vector<ReplayStep>& steps,
                               std::string& message);

bool parse_key_command(const ScriptLine& l, std::vector<ReplayStep>& steps, std::string& message) {
    if (!word_count(l, 2, "key N|^X|esc|enter|space|bksp|tab", message)) return false;
    uint8_t code = 0;
    if (!parse_key(l.words[1], code)) {
        message =
            "bad key '" + l.words[1] + "': give a code 0-255, ^X, esc, enter, space, bksp or tab";
        return false;
    }
    ReplayStep s = l.step();
    s.keys = {code};
    steps.push_back(s);
    return true;
}

bool parse_ext_command(const ScriptLine& l, std::vector<ReplayStep>& steps, std::string& message) {
    if (!word_count(l, 2, "ext N", message)) return false;
    int v = 0;
    if (!parse_int(l.words[1], 0, 255, v)) {
        message = "bad extended key '" + l.words[1] + "': give a code 0-255";
        return false;
    }
    ReplayStep s = l.step();
    s.keys = {0, static_cast<uint8_t>(v)};
    steps.push_back(s);
    return true;
}

// One key step a character.
bool parse_type_command(const ScriptLine& l, std::vector<ReplayStep>& steps, std::string& message) {
    // The text runs from its first to its last non-blank character, inner spaces
    // included.
    const std::string& text = l.text;
    const size_t start = text.find_first_not_of(" \t", text.find("type") + 4);
    const size_t end = text.find_last_not_of(" \t");
    if (l.words.size() < 2) {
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
    ReplayStep s = l.step();
    for (size_t i = start; i <= end; ++i) {
        s.keys = {static_cast<uint8_t>(text[i])};
        steps.push_back(s);
    }
    return true;
}

bool parse_mouse_command(const ScriptLine& l, std::vector<ReplayStep>& steps,
                         std::string& message) {
    if (!word_count(l, 3, "mouse X Y", message)) return false;
    ReplayStep s = l.step();
    if (!parse_int(l.words[1], 0, Framebuffer::kWidth - 1, s.x) ||
        !parse_int(l.words[2], 0, Framebuffer::kHeight - 1, s.y)) {
        message = "mouse position must be a screen pixel, x 0-639 and y 0-479";
        return false;
    }
    s.kind = ReplayStep::Kind::mouse_move;
    steps.push_back(s);
    return true;
}

// down and up, with the left button when none is named.
bool parse_button_command(const ScriptLine& l, std::vector<ReplayStep>& steps,
                          std::string& message) {
    const std::string& cmd = l.words[0];
    if (l.words.size() > 2) {
        message = "expected '" + cmd + " [left|right|middle]'";
        return false;
    }
    ReplayStep s = l.step();
    s.kind = ReplayStep::Kind::button;
    s.down = cmd == "down";
    if (l.words.size() == 2) {
        bool found = false;
        for (const NamedButton& b : kNamedButtons) {
            if (l.words[1] == b.name) {
                s.button = b.button;
                found = true;
            }
        }
        if (!found) {
            message = "unknown button '" + l.words[1] + "': left, right or middle";
            return false;
        }
    }
    steps.push_back(s);
    return true;
}

bool parse_wait_command(const ScriptLine& l, std::vector<ReplayStep>& steps, std::string& message) {
    if (!word_count(l, 2, "wait N", message)) return false;
    ReplayStep s = l.step();
    if (!parse_int(l.words[1], 1, 1000000, s.count)) {
        message = "bad wait count '" + l.words[1] + "': give a number from 1";
        return false;
    }
    s.kind = ReplayStep::Kind::wait;
    steps.push_back(s);
    return true;
}

// snap and state: a file written when the step comes.
bool parse_file_command(const ScriptLine& l, std::vector<ReplayStep>& steps, std::string& message) {
    const bool snap = l.words[0] == "snap";
    if (!word_count(l, 2, snap ? "snap FILE.bmp" : "state FILE", message)) return false;
    ReplayStep s = l.step();
    s.kind = snap ? ReplayStep::Kind::snap : ReplayStep::Kind::state;
    s.file = l.words[1];
    steps.push_back(s);
    return true;
}

struct Command {
    const char* name;
    CommandParser parse;
};
constexpr Command kCommands[] = {
    {"key", parse_key_command},     {"ext", parse_ext_command},     {"type", parse_type_command},
    {"mouse", parse_mouse_command}, {"down", parse_button_command}, {"up", parse_button_command},
    {"wait", parse_wait_command},   {"snap", parse_file_command},   {"state", parse_file_command},
};

// Parses one line (comment already removed, not blank) into steps; false with a
// message on error.
bool parse_line(const std::string& text, int line, std::vector<ReplayStep>& steps,
                std::string& message) {
    const ScriptLine l{text, split_words(text), line};
    for (const Command& c : kCommands)
        if (l.words[0] == c.name) return c.parse(l, steps, message);
    message = "unknown command '" + l.words[0] + "'";
    return false;
}

} // namespace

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
