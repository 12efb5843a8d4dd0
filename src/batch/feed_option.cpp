#include "batch/feed_option.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "exchange/cut_file.h"
#include "feeds/frequency_table.h"
#include "feeds/tabulated_feed.h"
#include "numeric/decimal.h"
#include "numeric/units.h"

namespace {

constexpr double deg = feeds::pi / 180;

// A whole text as a finite decimal number of at most 1e9 in size.
bool parse_number(const std::string& text, double& v) {
    return parse_user_number(text, v) && std::fabs(v) <= 1e9;
}

bool parse_cosine(const std::string& spec, feeds::FeedChoice& c, std::string& error) {
    c.kind = feeds::FeedKind::cosine;
    size_t at = 0;
    while (at <= spec.size()) {
        const size_t comma = std::min(spec.find(',', at), spec.size());
        const std::string item = spec.substr(at, comma - at);
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        double v = 0;
        if (eq == std::string::npos || (key != "E" && key != "H") ||
            !parse_number(item.substr(eq + 1), v)) {
            error = "invalid --feed 'cos:" + spec + "': expected cos:E=QE,H=QH";
            return false;
        }
        std::string why;
        if (!feeds::RaisedCosineFeed::make(v, v, &why)) {
            error = "invalid --feed 'cos:" + spec + "': " + why;
            return false;
        }
        (key == "E" ? c.qe : c.qh) = v;
        at = comma + 1;
    }
    return true;
}

bool parse_gauss(const std::string& spec, feeds::FeedChoice& c, std::string& error) {
    c.kind = feeds::FeedKind::gauss;
    const size_t at = spec.find('@');
    double taper = 0, angle = 0;
    if (at == std::string::npos || !parse_number(spec.substr(0, at), taper) ||
        !parse_number(spec.substr(at + 1), angle)) {
        error = "invalid --feed 'gauss:" + spec + "': expected gauss:TAPER@ANGLE (dB, degrees)";
        return false;
    }
    if (!(taper > 0)) {
        error = "invalid --feed 'gauss:" + spec + "': the taper must be above 0 dB";
        return false;
    }
    if (!(angle > 0) || !(angle < 90)) {
        error = "invalid --feed 'gauss:" + spec + "': the angle must lie between 0 and 90 degrees";
        return false;
    }
    std::string why;
    if (!feeds::GaussianFeed::make(taper, angle * deg, feeds::GaussianField::point_source, &why)) {
        error = "invalid --feed 'gauss:" + spec + "': " + why;
        return false;
    }
    c.taper_db = taper;
    c.angle = angle * deg;
    return true;
}

// horn:a=RADIUS,R=SLANT: both lengths, each given once, above 0.
bool parse_horn(const std::string& spec, feeds::FeedChoice& c, std::string& error) {
    c.kind = feeds::FeedKind::horn;
    const std::string what = "invalid --feed 'horn:" + spec + "': ";
    bool seen_a = false, seen_r = false;
    size_t at = 0;
    while (at <= spec.size()) {
        const size_t comma = std::min(spec.find(',', at), spec.size());
        const std::string item = spec.substr(at, comma - at);
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const bool is_a = key == "a";
        if (eq == std::string::npos || !(is_a || key == "R") || (is_a ? seen_a : seen_r)) {
            error = what + "expected horn:a=RADIUS,R=SLANT";
            return false;
        }
        units::Length l;
        std::string why;
        if (!units::parse_length(item.substr(eq + 1), l, why)) {
            error = what + why;
            return false;
        }
        const double v = l.physical ? l.metres : l.value;
        if (!(v > 0) || !(v <= 1e9)) {
            error = what + (is_a ? "the radius" : "the slant length") + " must be above 0";
            return false;
        }
        (is_a ? c.horn_a : c.horn_slant) = v;
        (is_a ? c.horn_a_physical : c.horn_slant_physical) = l.physical;
        (is_a ? seen_a : seen_r) = true;
        at = comma + 1;
    }
    if (!seen_a || !seen_r) {
        error = what + "expected horn:a=RADIUS,R=SLANT";
        return false;
    }
    return true;
}

// The text of --feed-freqs: frequencies separated by commas, ascending; a unit on the last
// applies to each one without its own ("10.7,11.7,12.75GHz").
bool parse_frequency_list(const std::string& text, std::vector<double>& hz, std::string& error) {
    const std::string what = "invalid --feed-freqs '" + text + "': ";
    size_t letters = text.size();
    while (letters > 0 && std::isalpha(static_cast<unsigned char>(text[letters - 1])))
        --letters;
    const std::string unit = text.substr(letters);
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        const bool own_unit =
            !item.empty() && std::isalpha(static_cast<unsigned char>(item.back()));
        double f = 0;
        std::string why;
        if (!units::parse_frequency(own_unit ? item : item + unit, f, why)) {
            error = what + why;
            return false;
        }
        if (!hz.empty() && !(f > hz.back())) {
            error = what + "the frequencies must ascend, one per cut set in the file's order";
            return false;
        }
        hz.push_back(f);
        at = comma + 1;
    }
    return true;
}

// The cut sets of a file of several frequencies: one per frequency listed, each a feed,
// all on one grid to be interpolated.
bool check_frequency_sets(const std::string& path, const std::vector<exchange::Cut>& cuts,
                          size_t listed, FeedOffset given, std::string& error) {
    const auto sets = exchange::split_cut_sets(cuts);
    if (sets.size() != listed) {
        error = "invalid --feed-freqs: " + path + " holds " + std::to_string(sets.size()) +
                " cut set" + (sets.size() == 1 ? "" : "s") + " but --feed-freqs lists " +
                std::to_string(listed) + " frequencies";
        return false;
    }
    std::string why = feeds::check_cut_sets(sets);
    for (size_t i = 0; why.empty() && i < sets.size(); ++i)
        if (!feeds::TabulatedFeed::make(sets[i], given.dz, &why))
            why = "cut set " + std::to_string(i + 1) + ": " + why;
    if (why.empty()) return true;
    error = "invalid --feed: " + path + ": " + why;
    return false;
}

} // namespace

bool parse_feed_offset(const std::string& text, FeedOffset& offset, std::string& error) {
    offset = FeedOffset{};
    if (text == "auto") {
        offset.automatic = true;
        return true;
    }
    if (parse_number(text, offset.dz)) return true;
    // A number with a unit: the unit named where it is not one.
    size_t letters = text.size();
    while (letters > 0 && std::isalpha(static_cast<unsigned char>(text[letters - 1])))
        --letters;
    units::Length l;
    std::string why;
    double number = 0;
    if (letters == text.size() || !parse_number(text.substr(0, letters), number)) {
        error = "invalid --feed-offset '" + text + "': a number of wavelengths, or auto";
        return false;
    }
    if (!units::parse_length(text, l, why)) {
        error = "invalid --feed-offset '" + text + "': " + why;
        return false;
    }
    offset.physical = l.physical;
    (l.physical ? offset.metres : offset.dz) = l.physical ? l.metres : l.value;
    return true;
}

bool parse_feed_choice(const std::string& text, FeedOffset given, feeds::FeedChoice& c,
                       std::string& error, const std::string& freqs) {
    c = feeds::FeedChoice{};
    const double offset = given.dz;
    if (!std::isfinite(offset) || std::fabs(offset) > feeds::largest_offset) {
        error = "invalid --feed-offset: it must lie between -1e6 and 1e6 wavelengths";
        return false;
    }
    if (text.empty()) {
        error = "--feed needs a value: cos:E=QE,H=QH, gauss[:TAPER@ANGLE], horn:a=RADIUS,R=SLANT "
                "or FILE.cut";
        return false;
    }
    const bool file = !(text == "cos" || text.starts_with("cos:") || text == "gauss" ||
                        text.starts_with("gauss:") || text.starts_with("horn:"));
    if ((offset != 0 || given.automatic || given.physical) && !file) {
        error = "--feed-offset needs --feed FILE.cut";
        return false;
    }
    if (!freqs.empty() && !file) {
        error = "--feed-freqs needs --feed FILE.cut";
        return false;
    }
    if (text == "cos") return true;
    if (text.starts_with("cos:")) return parse_cosine(text.substr(4), c, error);
    if (text == "gauss") {
        c.kind = feeds::FeedKind::gauss_dialog;
        return true;
    }
    if (text.starts_with("gauss:")) return parse_gauss(text.substr(6), c, error);
    if (text.starts_with("horn:")) return parse_horn(text.substr(5), c, error);

    c.kind = feeds::FeedKind::file;
    c.path = text;
    c.offset = offset;
    c.offset_auto = given.automatic;
    c.offset_physical = given.physical;
    c.offset_m = given.metres;
    exchange::CutError e;
    auto cuts = exchange::read_cut_file(text, e);
    if (!cuts) {
        error = "invalid --feed: " + e.text(text);
        return false;
    }
    if (!freqs.empty()) {
        if (!parse_frequency_list(freqs, c.cut_freqs_hz, error)) return false;
        if (!check_frequency_sets(text, *cuts, c.cut_freqs_hz.size(), given, error)) return false;
        c.cuts = std::move(*cuts);
        return true;
    }
    std::string why;
    if (!feeds::TabulatedFeed::make(*cuts, offset, &why)) {
        error = "invalid --feed: " + text + ": " + why;
        return false;
    }
    c.cuts = std::move(*cuts);
    return true;
}

std::string frequency_needed_message(const feeds::FeedChoice& c, const std::string& feed) {
    const std::string option = c.kind == feeds::FeedKind::horn ? "--feed " + feed
                               : c.cut_freqs_hz.empty()        ? "--feed-offset with a unit"
                                                               : "--feed-freqs";
    return option + " needs --freq: the feed follows the frequency";
}
