// The reader of design tables (TSV or CSV).
#include <array>
#include <cstdlib>

#include <tbb/parallel_for.h>

#include "study/grid.h"

namespace study {

namespace {

using Record = std::vector<std::string>;

// RFC 4180 records: fields separated by commas, a field in double quotes may hold commas,
// line breaks and doubled quotes; records end in LF or CRLF.
bool parse_csv(const std::string& text, std::vector<Record>& records, std::vector<int>& lines,
               std::string& error) {
    Record record;
    std::string field;
    bool quoted = false, was_quoted = false;
    int line = 1, record_line = 1;
    auto end_record = [&] {
        record.push_back(field);
        records.push_back(record);
        lines.push_back(record_line);
        record.clear();
        field.clear();
        was_quoted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            if (!field.empty() || was_quoted) {
                error = "line " + std::to_string(line) + ": a quote inside an unquoted field";
                return false;
            }
            quoted = was_quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
            was_quoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            end_record();
            record_line = ++line;
        } else {
            if (was_quoted) {
                error = "line " + std::to_string(line) + ": characters after a closing quote";
                return false;
            }
            field += c;
        }
    }
    if (quoted) {
        error = "line " + std::to_string(record_line) + ": a quoted field is not closed";
        return false;
    }
    if (!field.empty() || !record.empty() || was_quoted) end_record();
    return true;
}

void parse_tsv(const std::string& text, std::vector<Record>& records, std::vector<int>& lines) {
    std::size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        if (!row.empty() && row.back() == '\r') row.pop_back();
        ++line;
        Record r;
        std::size_t s = 0;
        for (;;) {
            const std::size_t tab = row.find('\t', s);
            r.push_back(row.substr(s, tab - s));
            if (tab == std::string::npos) break;
            s = tab + 1;
        }
        records.push_back(r);
        lines.push_back(line);
        start = end + 1;
    }
}

bool blank(const Record& r) {
    return r.size() == 1 && r[0].find_first_not_of(" \t\r") == std::string::npos;
}

// The records of a table, TSV when the header line holds a tab, else CSV, each with its
// line; at least the header.
bool read_records(const std::string& text, std::vector<Record>& records, std::vector<int>& lines,
                  std::string& error) {
    const std::size_t first_break = text.find('\n');
    const bool tsv = text.substr(0, first_break).find('\t') != std::string::npos;
    if (tsv) {
        parse_tsv(text, records, lines);
    } else if (!parse_csv(text, records, lines, error)) {
        return false;
    }
    if (!records.empty()) return true;
    error = "the table is empty: a header line naming the design values is expected";
    return false;
}

struct Header {
    std::size_t fields = 0;
    std::array<int, input_count> column{}; // of each input, or -1
};

// The header's column of each input; at least one input, none named twice.
bool read_header(const Record& names, Header& header, std::string& error) {
    header.fields = names.size();
    bool any = false;
    for (int k = 0; k < input_count; ++k) {
        header.column[k] = -1;
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (names[c] != input_names[k]) continue;
            if (header.column[k] >= 0) {
                error = std::string("the header names ") + input_names[k] + " twice";
                return false;
            }
            header.column[k] = static_cast<int>(c);
            any = true;
        }
    }
    if (any) return true;
    error = "the header line names none of D Vs dc L ThetaE config Tf ThetaP PhiCut";
    return false;
}

// The design of a row: its non-empty cells over the start-up values, each checked as the
// single-design commands check it; else the reason, naming the line.
std::string read_row(const Record& rec, int line, const Header& header, const DesignInputs& start,
                     DesignInputs& d) {
    const std::string where = "line " + std::to_string(line) + ": ";
    if (rec.size() > header.fields)
        return where + std::to_string(rec.size()) + " fields, the header has " +
               std::to_string(header.fields);
    d = start;
    for (int k = 0; k < input_count; ++k) {
        const int column = header.column[k];
        if (column < 0 || static_cast<std::size_t>(column) >= rec.size()) continue;
        const std::string& cell = rec[column];
        if (cell.empty()) continue;
        const std::string why = check_input(k, cell);
        if (!why.empty()) return where + why;
        d.text[k] = k == config_input ? cell : float_text(std::strtof(cell.c_str(), nullptr));
    }
    return "";
}

// The designs of the rows after the header, blank rows skipped.
bool read_rows(const std::vector<Record>& records, const std::vector<int>& lines,
               const Header& header, DesignTable& table, std::string& error) {
    // Each row checked on its own (in parallel: a long table is read in a fraction of
    // the time), then taken in file order, so the first faulty line is the one named.
    const DesignInputs start = startup_inputs();
    std::vector<DesignInputs> designs(records.size());
    std::vector<std::string> errors(records.size());
    tbb::parallel_for(std::size_t{1}, records.size(), [&](std::size_t r) {
        if (!blank(records[r]))
            errors[r] = read_row(records[r], lines[r], header, start, designs[r]);
    });
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (!errors[r].empty()) {
            error = errors[r];
            return false;
        }
        if (blank(records[r])) continue;
        if (table.rows().size() >= max_designs) {
            error = "the table holds more than 1000000 designs";
            return false;
        }
        table.rows().push_back(std::move(designs[r]));
    }
    return true;
}

} // namespace

bool read_design_table(const std::string& text, DesignTable& table, std::string& error) {
    std::vector<Record> records;
    std::vector<int> lines;
    Header header;
    return read_records(text, records, lines, error) && read_header(records[0], header, error) &&
           read_rows(records, lines, header, table, error);
}

} // namespace study
