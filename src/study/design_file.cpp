// A design kept in a file: the study's table reader and row writer for one design.
#include "study/design_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/batch_commands.h"
#include "safefile/safe_file.h"
#include "study/driver.h"
#include "study/grid.h"
#include "study/row_format.h"

namespace study {

bool read_design_file(const std::string& text, DesignInputs& in, std::string& error) {
    DesignTable table;
    std::vector<int> lines;
    if (!read_design_table(text, table, error, &lines)) return false;
    if (table.rows().empty()) {
        error = "line 2: no design row: a design file holds one row after its header";
        return false;
    }
    if (table.rows().size() > 1) {
        error = "line " + std::to_string(lines[1]) +
                ": a second design row: a design file holds one row after its header";
        return false;
    }
    in = table.rows()[0];
    return true;
}

namespace {

// The input a batch word sets: its key, "config" for the configuration words.
std::string word_key(const std::string& word) {
    if (word == "Gregorian" || word == "Cassegrain") return input_names[config_input];
    return word.substr(0, word.find('='));
}

} // namespace

std::vector<std::string> design_file_words(const DesignInputs& in,
                                           const std::vector<std::string>& overrides) {
    std::vector<std::string> words;
    for (int k = 0; k < input_count; ++k) {
        bool overridden = false;
        for (const std::string& w : overrides)
            overridden = overridden || word_key(w) == input_names[k];
        if (overridden || in.text[k].empty()) continue;
        words.push_back(k == config_input ? in.text[k]
                                          : std::string(input_names[k]) + "=" + in.text[k]);
    }
    return words;
}

DesignInputs inputs_of(const DesignArgs& a) {
    const float values[input_count] = {a.d, a.vs,    a.dc,         a.L,      a.edge_deg,
                                       0,   a.taper, a.elevat_deg, a.phi_deg};
    DesignInputs in;
    for (int k = 0; k < input_count; ++k)
        in.text[k] = float_text(values[k]);
    in.text[config_input] = a.sigma == -1 ? "Cassegrain" : "Gregorian";
    return in;
}

std::string design_file_text(const DesignInputs& in, bool csv) {
    const TableFormat format = csv ? TableFormat::csv : TableFormat::tsv;
    const RowColumns columns;
    DesignTable table;
    table.rows().push_back(in);
    std::string text = header_line(columns, format);
    std::atomic<std::size_t> done{0};
    run_study(
        table, columns, Shard{},
        [&](std::size_t index, const DesignInputs& d, const RowValues& v) {
            return format_row(index, d, v, columns, format);
        },
        [&](std::size_t, const DesignInputs&, const RowValues&, const std::string& row) {
            text += row;
            return true;
        },
        done);
    return text;
}

bool save_design_file(const std::string& path, const DesignInputs& in, std::string& error) {
    const bool csv = path.size() >= 4 && path.compare(path.size() - 4, 4, ".csv") == 0;
    const std::string text = design_file_text(in, csv);
    const int e = safefile::write_whole_file(path, text);
    if (e == 0) return true;
    error = "cannot write " + path + ": " + std::strerror(e);
    return false;
}

bool read_text_file(const std::string& path, std::string& text, std::string& error) {
    const bool from_stdin = path == "-";
    std::FILE* f = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    if (!from_stdin) std::fclose(f);
    if (failed) error = "cannot read " + path;
    return !failed;
}

} // namespace study
