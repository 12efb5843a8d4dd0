#include "exchange/cut_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "numeric/arithmetic_traps.h"
#include "numeric/constants.h"
#include "numeric/decimal.h"
#include "numeric/message_text.h"
#include "safefile/safe_file.h"

namespace exchange {

namespace {

constexpr double deg = constants::pi / 180;

// The lines of a text, without their line ends; a last line without one counts.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> split_fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start) fields.emplace_back(line.substr(start, i - start));
    }
    return fields;
}

// strtod's words for infinity and NaN ("inf", "-Infinity", "nan"): not decimal numbers,
// but named as numbers that are not finite.
bool spells_infinity_or_nan(const std::string& text) {
    char* end = nullptr;
    const double v = strtod_traps_held(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && magnitude(v) == Magnitude::not_finite;
}

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// One line's fields with their numbers, reporting the first bad one.
class LineReader {
  public:
    LineReader(std::string_view line, int line_no, CutError& error)
        : fields_(split_fields(line)), line_no_(line_no), error_(error) {}

    size_t size() const { return fields_.size(); }

    bool fail(int field, const std::string& message) {
        error_ = {line_no_, field, message};
        return false;
    }

    // Field i (from 1) as a finite real. A subnormal value reads as 0: it carries nothing
    // a pattern can use and would only slow or trap the arithmetic on it.
    bool real(int i, double& value) {
        std::string s = fields_[size_t(i - 1)];
        for (char& ch : s)
            if (ch == 'D' || ch == 'd') ch = 'E';
        // Read with the traps held and classified by its bits, which no trap sees.
        double read = 0;
        if (!parse_decimal(s, read))
            return fail(i, std::string(spells_infinity_or_nan(s) ? "not a finite number: "
                                                                 : "not a number: ") +
                               quoted_for_message(fields_[i - 1]));
        const Magnitude m = magnitude(read);
        if (m == Magnitude::not_finite)
            return fail(i, "not a finite number: " + quoted_for_message(fields_[i - 1]));
        const double v = m == Magnitude::zero || m == Magnitude::subnormal ? 0.0 : read;
        value = v;
        return true;
    }

    // Field i as a whole number (written as an integer or as a real without fraction).
    bool whole(int i, const char* name, int& value) {
        double v = 0;
        if (!real(i, v)) return false;
        if (v != std::floor(v) || std::fabs(v) > 1e9)
            return fail(i, std::string(name) + " must be a whole number, not " +
                               quoted_for_message(fields_[size_t(i - 1)]));
        value = static_cast<int>(v);
        return true;
    }

  private:
    std::vector<std::string> fields_;
    int line_no_;
    CutError& error_;
};

const char* icomp_name(int icomp) {
    switch (icomp) {
    case 2:
        return "right- and left-hand circular components";
    case 4:
        return "major and minor polarisation-ellipse axes";
    case 5:
        return "XPD fields";
    default:
        return "components this program does not know";
    }
}

// The parameter line of a cut into cut; false with the error.
bool read_parameters(std::string_view line, int line_no, Cut& cut, int& v_num, CutError& error) {
    LineReader r(line, line_no, error);
    static const char* const names = "V_INI V_INC V_NUM C ICOMP ICUT NCOMP";
    if (r.size() < 7)
        return r.fail(int(r.size()) + 1,
                      std::string("missing: the line after a cut's text holds ") + names);
    if (r.size() > 7) return r.fail(8, std::string("unexpected: the line holds only ") + names);
    int icomp = 0, icut = 0;
    if (!r.real(1, cut.v_ini) || !r.real(2, cut.v_inc) || !r.whole(3, "V_NUM", v_num) ||
        !r.real(4, cut.c) || !r.whole(5, "ICOMP", icomp) || !r.whole(6, "ICUT", icut) ||
        !r.whole(7, "NCOMP", cut.ncomp))
        return false;
    if (v_num < 1) return r.fail(3, "V_NUM must be at least 1, not " + std::to_string(v_num));
    if (v_num > 1 && cut.v_inc == 0)
        return r.fail(2, "V_INC is 0 in a cut of " + std::to_string(v_num) + " samples");
    if (std::fabs(cut.v_ini) > 1e6 || std::fabs(cut.v_inc) * v_num > 1e6)
        return r.fail(std::fabs(cut.v_ini) > 1e6 ? 1 : 2, "the cut's angles are out of range");
    if (icomp == 3) {
        cut.icomp = CutComponents::ludwig3;
    } else if (icomp == 1) {
        cut.icomp = CutComponents::theta_phi;
    } else {
        return r.fail(5, "ICOMP " + std::to_string(icomp) + " (" + icomp_name(icomp) +
                             ") cannot be read: only ICOMP 3 (Ludwig-3 co- and cross-polar) "
                             "and ICOMP 1 (E_theta, E_phi) can");
    }
    if (icut != 1)
        return r.fail(6, "ICUT " + std::to_string(icut) + (icut == 2 ? " (a conical cut)" : "") +
                             " cannot be read: only polar cuts (ICUT 1) can");
    if (cut.ncomp != 2 && cut.ncomp != 3)
        return r.fail(7, "NCOMP must be 2 or 3, not " + std::to_string(cut.ncomp));
    return true;
}

bool read_sample(std::string_view line, int line_no, Cut& cut, CutError& error) {
    LineReader r(line, line_no, error);
    const int n = 2 * cut.ncomp;
    const std::string holds = "a sample line of NCOMP " + std::to_string(cut.ncomp) + " holds " +
                              std::to_string(n) + " numbers";
    if (int(r.size()) < n) return r.fail(int(r.size()) + 1, "missing: " + holds);
    if (int(r.size()) > n) return r.fail(n + 1, "unexpected: " + holds);
    double v[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!r.real(i + 1, v[i])) return false;
    for (int i = 5; i <= n; ++i) {
        double unused = 0;
        if (!r.real(i, unused)) return false;
    }
    cut.samples.push_back({cplx(v[0], v[1]), cplx(v[2], v[3])});
    return true;
}

void append(std::string& out, const char* format, double a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a);
    out += buf;
}

} // namespace

std::array<cplx, 2> Cut::ludwig3(int i) const {
    const auto& s = samples[size_t(i)];
    if (icomp == CutComponents::ludwig3) return s;
    const double cp = std::cos(c * deg), sp = std::sin(c * deg);
    const numeric::CoCross l = numeric::ludwig3(s[0], s[1], cp, sp);
    return {l.co, l.cx};
}

std::string CutError::text(const std::string& name) const {
    std::string t = name;
    if (line > 0) t += ":" + std::to_string(line);
    t += ": ";
    if (field > 0) t += "field " + std::to_string(field) + ": ";
    return t + message;
}

std::optional<std::vector<Cut>> parse_cuts(std::string_view text, CutError& error) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::vector<Cut> cuts;
    size_t i = 0;
    auto rest_blank = [&](size_t from) {
        for (size_t k = from; k < lines.size(); ++k)
            if (!blank(lines[k])) return false;
        return true;
    };
    while (!rest_blank(i)) {
        Cut cut;
        cut.text = std::string(lines[i]);
        ++i;
        if (i == lines.size()) {
            error = {int(i) + 1, 0,
                     "the file ends after a cut's text line, before its V_INI V_INC V_NUM C "
                     "ICOMP ICUT NCOMP line"};
            return std::nullopt;
        }
        int v_num = 0;
        if (!read_parameters(lines[i], int(i) + 1, cut, v_num, error)) return std::nullopt;
        ++i;
        for (int k = 0; k < v_num; ++k, ++i) {
            if (i == lines.size()) {
                error = {int(i) + 1, 0,
                         "the file ends after " + std::to_string(k) + " of the cut's " +
                             std::to_string(v_num) + " samples"};
                return std::nullopt;
            }
            if (!read_sample(lines[i], int(i) + 1, cut, error)) return std::nullopt;
        }
        cuts.push_back(std::move(cut));
    }
    if (cuts.empty()) {
        error = {0, 0, "the file holds no cut"};
        return std::nullopt;
    }
    return cuts;
}

std::vector<std::vector<Cut>> split_cut_sets(const std::vector<Cut>& cuts) {
    constexpr double same_phi_deg = 1e-6;
    auto phi = [](double c) {
        const double p = std::fmod(c, 360.0);
        return p < 0 ? p + 360 : p;
    };
    std::vector<std::vector<Cut>> sets;
    std::vector<double> current;
    for (const Cut& cut : cuts) {
        const double p = phi(cut.c);
        bool next = sets.empty();
        for (const double q : current) {
            const double d = std::fabs(p - q);
            if (std::fmin(d, 360 - d) < same_phi_deg) {
                next = true;
                current.clear();
                break;
            }
        }
        if (next) sets.emplace_back();
        sets.back().push_back(cut);
        current.push_back(p);
    }
    return sets;
}

int count_cut_sets(const std::vector<Cut>& cuts) {
    return static_cast<int>(split_cut_sets(cuts).size());
}

std::optional<std::vector<Cut>> read_cut_file(const std::string& path, CutError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {0, 0, std::string("cannot be read: ") + std::strerror(errno ? errno : ENOENT)};
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = {0, 0, "cannot be read: input/output error"};
        return std::nullopt;
    }
    return parse_cuts(text.str(), error);
}

std::string check_cuts(const std::vector<Cut>& cuts) {
    if (cuts.empty()) return "there is no cut to write";
    for (const Cut& cut : cuts) {
        if (cut.samples.empty()) return "a cut has no samples";
        if (!std::isfinite(cut.v_ini) || !std::isfinite(cut.v_inc) || !std::isfinite(cut.c))
            return "a cut's angles are not finite";
        for (int i = 0; i < cut.v_num(); ++i)
            for (const cplx& v : cut.ludwig3(i))
                if (!std::isfinite(v.real()) || !std::isfinite(v.imag()))
                    return "a cut holds a field value that is not finite";
    }
    return {};
}

namespace {

// A cut's text line as readers of the format find it: they take a line that begins with
// these words for the text before a cut, and a line of exactly seven fields for a cut's
// header line.
constexpr std::string_view text_line_start = "Field data in cuts";

std::string text_line(const std::string& text) {
    std::string own;
    for (char ch : text)
        own += (ch == '\n' || ch == '\r') ? ' ' : ch;
    std::string line;
    if (!own.starts_with(text_line_start)) {
        line.append(text_line_start);
        if (!own.empty()) line.append(": ");
    }
    line.append(own);
    if (split_fields(line).size() == 7) line.append(" .");
    return line;
}

} // namespace

std::string format_cuts(const std::vector<Cut>& cuts) {
    std::string out;
    for (const Cut& cut : cuts) {
        if (cut.samples.empty()) continue;
        out += text_line(cut.text);
        out += '\n';
        append(out, "%.10E ", cut.v_ini);
        append(out, "%.10E ", cut.v_inc);
        out += std::to_string(cut.v_num()) + ' ';
        append(out, "%.10E 3 1 2\n", cut.c);
        for (int i = 0; i < cut.v_num(); ++i) {
            const auto s = cut.ludwig3(i);
            append(out, "%.10E ", s[0].real());
            append(out, "%.10E ", s[0].imag());
            append(out, "%.10E ", s[1].real());
            append(out, "%.10E\n", s[1].imag());
        }
    }
    return out;
}

bool write_cut_file(const std::string& path, const std::vector<Cut>& cuts, std::string& why) {
    why = check_cuts(cuts);
    if (!why.empty()) return false;
    const std::string text = format_cuts(cuts);
    if (const int e = safefile::write_whole_file(path, text)) {
        why = std::strerror(e);
        return false;
    }
    return true;
}

} // namespace exchange
