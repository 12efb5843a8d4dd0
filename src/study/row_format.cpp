#include "study/row_format.h"

#include <charconv>
#include <cstdio>

namespace study {

const char* const solved_names[solved_count] = {
    "do", "beta", "e", "alpha", "c2", "F", "Vs_solved", "dc_solved", "ThetaE_solved", "Feq"};
const char* const figure_names[full_figure_count] = {
    "gain_dBi", "eff_pct",  "spill_dB",      "hpbw_deg",   "hpbw_bound",
    "sll_dBi",  "xpol_dBi", "xpol_very_low", "sll_rel_dB", "xpol_rel_dB"};
const char* const full_model_spill_names[full_model_spill_count] = {"spill_sub_dB",
                                                                    "spill_main_dB"};
// In the order the budgets print their terms.
const char* const budget_names[budget_count] = {"eta_sp", "eta_ill", "eta_phi", "eta_pol",
                                                "eta_total"};
const char* const full_model_budget_names[full_model_budget_count] = {
    "eta_sp_sub", "eta_sp_main", "eta_ill", "eta_phi", "eta_pol", "eta_total", "eta_diffraction"};

std::vector<const char*> budget_column_names(const RowColumns& columns) {
    if (columns.budget != BudgetColumns::on) return {};
    if (columns.model == GainModel::full)
        return {full_model_budget_names, full_model_budget_names + full_model_budget_count};
    return {budget_names, budget_names + budget_count};
}

namespace {

int figure_count(Figures f) {
    return f == Figures::full ? full_figure_count : quick_figure_count;
}

void append(std::string& line, const std::string& field, TableFormat format, bool first = false) {
    if (!first) line += format == TableFormat::csv ? ',' : '\t';
    if (format == TableFormat::csv) {
        line += csv_field(field);
    } else {
        // A TSV field cannot hold a tab or a line break; none of the texts here has one.
        for (char c : field)
            line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
}

} // namespace

std::string csv_field(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string q = "\"";
    for (char c : field) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

// The shortest text that reads back as the same number in its own type: a float's from
// the float, so that float and double columns look alike.
std::string value_text(const Value& v) {
    char text[40];
    std::to_chars_result r{text, std::errc()};
    switch (v.kind) {
    case Value::Kind::single:
        r = std::to_chars(text, text + sizeof text, static_cast<float>(v.v));
        break;
    case Value::Kind::dual:
        r = std::to_chars(text, text + sizeof text, v.v);
        break;
    case Value::Kind::flag:
        return v.v != 0 ? "1" : "0";
    }
    return std::string(text, r.ptr);
}

std::string header_line(const RowColumns& columns, TableFormat format) {
    std::string line;
    append(line, "index", format, true);
    for (const char* name : input_names)
        append(line, name, format);
    append(line, "status", format);
    append(line, "message", format);
    for (const char* name : solved_names)
        append(line, name, format);
    for (int k = 0; k < figure_count(columns.figures); ++k)
        append(line, figure_names[k], format);
    if (columns.model == GainModel::full)
        for (const char* name : full_model_spill_names)
            append(line, name, format);
    for (const char* name : budget_column_names(columns))
        append(line, name, format);
    return line + '\n';
}

std::string format_row(std::size_t index, const DesignInputs& in, const RowValues& values,
                       const RowColumns& columns, TableFormat format) {
    std::string line;
    append(line, std::to_string(index), format, true);
    for (const std::string& text : in.text)
        append(line, text, format);
    append(line, status_name(values.status), format);
    append(line, values.message, format);
    for (int k = 0; k < solved_count; ++k)
        append(line, k < int(values.solved.size()) ? value_text(values.solved[k]) : "", format);
    for (int k = 0; k < figure_count(columns.figures); ++k)
        append(line, k < int(values.figures.size()) ? value_text(values.figures[k]) : "", format);
    if (columns.model == GainModel::full)
        for (int k = 0; k < full_model_spill_count; ++k)
            append(line, k < int(values.spills.size()) ? value_text(values.spills[k]) : "", format);
    for (int k = 0; k < budget_columns(columns); ++k)
        append(line, k < int(values.budget.size()) ? value_text(values.budget[k]) : "", format);
    return line + '\n';
}

} // namespace study
