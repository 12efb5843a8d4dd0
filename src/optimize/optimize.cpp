#include "optimize/optimize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlopt.hpp>

#include "numeric/decimal.h"
#include "study/grid.h"
#include "study/row_format.h"

namespace optimize {

namespace {

// A bound or a requirement's value, in the one grammar of user numbers.
bool read_number(const std::string& text, double& v) {
    return parse_user_number(text, v);
}

bool is_value(const study::ColumnInfo& k) {
    return k.kind == study::ColumnKind::number || k.kind == study::ColumnKind::flag;
}

} // namespace

bool find_value_column(const std::string& name, const study::RowColumns& columns, ColumnRef& c,
                       std::string& error) {
    bool known = false;
    std::string present;
    for (const study::ColumnInfo& k : study::column_table) {
        if (!is_value(k)) continue;
        const bool here = study::has_group(columns, k.group);
        if (name == k.name && here) {
            c.name = name;
            c.place = study::row_place(k);
            return true;
        }
        known = known || name == k.name;
        if (here && present.find(std::string(" ") + k.name + ",") == std::string::npos)
            present += std::string(" ") + k.name + ",";
    }
    if (!present.empty()) present.pop_back();
    error = "'" + name + "' " +
            (known ? "is not a column of these rows (--figures full, --model full or --budget "
                     "add columns)"
                   : "is not a column") +
            "; the rows have:" + present;
    return false;
}

bool column_value(const study::RowValues& row, const ColumnRef& c, double& v) {
    v = study::value_at(row, c.place);
    return std::isfinite(v);
}

bool parse_requirement(const std::string& text, const study::RowColumns& columns, Requirement& r,
                       std::string& error) {
    std::size_t at = text.find("<=");
    r.at_most = at != std::string::npos;
    if (!r.at_most) at = text.find(">=");
    double v = 0;
    if (at == std::string::npos || !read_number(text.substr(at + 2), v)) {
        error = "--require: '" + text + "' is not COLUMN<=VALUE or COLUMN>=VALUE";
        return false;
    }
    if (!find_value_column(text.substr(0, at), columns, r.column, error)) {
        error = "--require: " + error;
        return false;
    }
    r.value = v;
    r.text = text;
    return true;
}

bool parse_bound(const std::string& text, Bound& b, std::string& error) {
    const std::size_t eq = text.find('='), colon = text.find(':');
    if (eq == std::string::npos || colon == std::string::npos || colon < eq ||
        !read_number(text.substr(eq + 1, colon - eq - 1), b.lo) ||
        !read_number(text.substr(colon + 1), b.hi)) {
        error = "'" + text + "' is not VAR=LO:HI";
        return false;
    }
    b.name = text.substr(0, eq);
    b.input = -2;
    if (b.name == "scale") b.input = -1;
    for (int k = 0; k < study::input_count; ++k)
        if (b.name == study::input_names[k] && k != study::config_input) b.input = k;
    if (b.input == -2) {
        error = "'" + text + "': " + b.name + " is not a numeric design value";
        return false;
    }
    if (!(b.lo < b.hi)) {
        error = "'" + text + "': the bounds are reversed or empty (LO < HI)";
        return false;
    }
    if (b.name == "scale" && b.lo <= 0) {
        error = "'" + text + "': scale is above 0";
        return false;
    }
    return true;
}

bool design_at(const Problem& p, const std::vector<double>& unit, study::DesignInputs& d,
               std::string& error) {
    d = p.base;
    std::string scale;
    for (std::size_t i = 0; i < p.bounds.size(); ++i) {
        const Bound& b = p.bounds[i];
        const double u = std::clamp(unit[i], 0.0, 1.0);
        const std::string text = study::float_text(static_cast<float>(b.lo + u * (b.hi - b.lo)));
        if (b.input < 0) {
            scale = text;
            continue;
        }
        d.text[b.input] = text;
        error = study::check_input(b.input, text);
        if (!error.empty()) return false;
    }
    if (!scale.empty()) error = study::scale_design(d, scale);
    return error.empty();
}

std::string solve_words(const study::DesignInputs& d) {
    std::string words;
    for (int k = 0; k < study::input_count; ++k) {
        if (!words.empty()) words += ' ';
        words += k == study::config_input ? d.text[k] : study::input_names[k] + ("=" + d.text[k]);
    }
    return words;
}

} // namespace optimize
