// The reader of design tables (TSV or CSV).
#include <array>
#include <cstdlib>
#include <set>

#include <tbb/parallel_for.h>

#include "numeric/message_text.h"
#include "study/columns.h"
#include "study/grid.h"
#include "study/row_format.h"

namespace study {

namespace {

using Record = std::vector<std::string>;

// Columns that newer studies write (an optimiser's start and step): known, read and
// ignored, so that their tables read here too; the frequency and the lengths in metres
// are the study's own columns (study/columns.h).
const char* const newer_study_columns[] = {"start", "step"};

// The multiplier of a row's four lengths, as the sweep's scale.
const char* const scale_column = "scale";

// The number of bytes of the line end at text[i], or 0: LF, CRLF or a lone CR.
std::size_t line_end(const std::string& text, std::size_t i) {
    if (text[i] == '\n') return 1;
    if (text[i] != '\r') return 0;
    return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// RFC 4180 records: fields separated by commas, a field in double quotes may hold commas,
// line breaks and doubled quotes; records end in LF, CRLF or CR. Blanks around a quoted
// field are allowed (and dropped with the other cells' blanks later).
class CsvReader {
  public:
    CsvReader(const std::string& text, std::vector<Record>& records, std::vector<int>& lines)
        : text_(text), records_(records), lines_(lines) {}

    bool read(std::string& error) {
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (quoted_ ? !quoted_char(i) : !plain_char(i, error)) return false;
        }
        if (quoted_) {
            error = "line " + std::to_string(record_line_) + ": a quoted field is not closed";
            return false;
        }
        if (!field_.empty() || !record_.empty() || was_quoted_) end_record();
        return true;
    }

  private:
    bool quoted_char(std::size_t& i) {
        const char c = text_[i];
        if (c != '"') {
            if (const std::size_t n = line_end(text_, i)) {
                ++line_;
                field_.append(text_, i, n);
                i += n - 1;
            } else {
                field_ += c;
            }
        } else if (i + 1 < text_.size() && text_[i + 1] == '"') {
            field_ += '"';
            ++i;
        } else {
            quoted_ = false;
        }
        return true;
    }

    bool plain_char(std::size_t& i, std::string& error) {
        const char c = text_[i];
        if (const std::size_t n = line_end(text_, i)) {
            end_record();
            record_line_ = ++line_;
            i += n - 1;
        } else if (c == ',') {
            end_field();
        } else if (c == '"') {
            if (field_.find_first_not_of(" \t") != std::string::npos || was_quoted_)
                return fail("a quote inside an unquoted field", error);
            field_.clear();
            quoted_ = was_quoted_ = true;
        } else if (was_quoted_ && !is_blank(c)) {
            return fail("characters after a closing quote", error);
        } else {
            field_ += c;
        }
        return true;
    }

    bool fail(const char* what, std::string& error) const {
        error = "line " + std::to_string(line_) + ": " + what;
        return false;
    }
    void end_field() {
        record_.push_back(field_);
        field_.clear();
        was_quoted_ = false;
    }
    void end_record() {
        end_field();
        records_.push_back(record_);
        lines_.push_back(record_line_);
        record_.clear();
    }

    const std::string& text_;
    std::vector<Record>& records_;
    std::vector<int>& lines_;
    Record record_;
    std::string field_;
    bool quoted_ = false, was_quoted_ = false;
    int line_ = 1, record_line_ = 1;
};

// TSV records: one a line (LF, CRLF or CR), fields separated by tabs.
void parse_tsv(const std::string& text, std::vector<Record>& records, std::vector<int>& lines) {
    std::size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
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
        start = end < text.size() ? end + line_end(text, end) : end;
    }
}

bool blank(const Record& r) {
    return r.size() == 1 && r[0].empty();
}

// Drops the blanks around a cell; false when it holds a control byte (a tab and, in a
// quoted CSV field, a line break are the table's own and pass).
bool clean_cell(std::string& cell) {
    for (const char ch : cell) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127) return false;
    }
    const std::size_t first = cell.find_first_not_of(" \t");
    if (first == std::string::npos) {
        cell.clear();
        return true;
    }
    cell = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
    return true;
}

std::string cell_place(int line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column + 1);
}

// Every cell without its blanks; the first cell that holds a control byte is refused.
bool clean_cells(std::vector<Record>& records, const std::vector<int>& lines, std::string& error) {
    for (std::size_t r = 0; r < records.size(); ++r)
        for (std::size_t c = 0; c < records[r].size(); ++c) {
            if (clean_cell(records[r][c])) continue;
            error = cell_place(lines[r], c) + ": a control byte in the cell " +
                    quoted_for_message(records[r][c]);
            return false;
        }
    return true;
}

// The records of a table, TSV when the header line holds a tab, else CSV, each with its
// line and its cells without their blanks; at least the header. A byte-order mark before
// the header is dropped.
bool read_records(std::string text, std::vector<Record>& records, std::vector<int>& lines,
                  std::string& error) {
    if (text.compare(0, 3, "\xef\xbb\xbf") == 0) text.erase(0, 3);
    const std::size_t first_break = text.find_first_of("\r\n");
    const bool tsv = text.substr(0, first_break).find('\t') != std::string::npos;
    if (tsv) {
        parse_tsv(text, records, lines);
    } else if (!CsvReader(text, records, lines).read(error)) {
        return false;
    }
    if (!clean_cells(records, lines, error)) return false;
    if (!records.empty()) return true;
    error = "the table is empty: a header line naming the design values is expected";
    return false;
}

// The columns a study writes, in any of its modes, and those of newer studies: read and
// ignored.
const std::set<std::string>& output_columns() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all(std::begin(newer_study_columns), std::end(newer_study_columns));
        for (const ColumnInfo& c : column_table)
            if (c.group != ColumnGroup::input) all.insert(c.name);
        return all;
    }();
    return names;
}

struct Header {
    Record names;
    std::size_t fields = 0;
    std::array<int, input_count> column{}; // of each input, or -1
    int scale = -1;                        // of the scale column, or -1
};

// The column a header name sets (an input, or the scale), or false for a known output
// column; an unknown name is refused in error.
bool input_column(const std::string& name, std::size_t c, int*& slot, Header& header,
                  std::string& error) {
    for (int k = 0; k < input_count; ++k)
        if (name == input_names[k]) slot = &header.column[k];
    if (name == scale_column) slot = &header.scale;
    if (slot) return true;
    if (output_columns().count(name)) return false;
    error = cell_place(1, c) + ": " + quoted_for_message(name) +
            " is not a column of a study (the design values are D Vs dc L ThetaE config Tf "
            "ThetaP PhiCut scale)";
    return false;
}

// The header's column of each input; every name a known column, at least one input, none
// named twice.
bool read_header(const Record& names, Header& header, std::string& error) {
    header.names = names;
    header.fields = names.size();
    header.column.fill(-1);
    std::set<std::string> seen;
    bool any = false;
    for (std::size_t c = 0; c < names.size(); ++c) {
        int* slot = nullptr;
        if (!input_column(names[c], c, slot, header, error) && !error.empty()) return false;
        if (!seen.insert(names[c]).second) {
            error = cell_place(1, c) + ": the header names " + names[c] + " twice";
            return false;
        }
        if (!slot) continue;
        *slot = static_cast<int>(c);
        any = true;
    }
    if (any) return true;
    error = "the header line names none of D Vs dc L ThetaE config Tf ThetaP PhiCut scale";
    return false;
}

// The reason check_input gives for a cell, without the cell, which it quotes in full.
std::string bare_reason(int k, const std::string& cell, const std::string& why) {
    const std::string quoting[] = {"invalid design argument '" + std::string(input_names[k]) + "=" +
                                       cell + "': ",
                                   "config: '" + cell + "' "};
    for (const std::string& q : quoting)
        if (why.compare(0, q.size(), q) == 0) return why.substr(q.size());
    return why;
}

// The reason a row's cell count does not match the header's, or empty.
std::string row_width(const Record& rec, int line, const Header& header) {
    if (rec.size() > header.fields)
        return "line " + std::to_string(line) + ": " + std::to_string(rec.size()) +
               " fields, the header has " + std::to_string(header.fields);
    if (rec.size() < header.fields)
        return cell_place(line, rec.size()) + " (" + header.names[rec.size()] +
               "): missing (the row has " + std::to_string(rec.size()) + " fields, the header " +
               std::to_string(header.fields) + ")";
    return "";
}

// The design of a row: its cells over the start-up values, each checked as the
// single-design commands check it, then its scale; else the reason, naming the line
// and the column.
std::string read_row(const Record& rec, int line, const Header& header, const DesignInputs& start,
                     DesignInputs& d) {
    if (std::string why = row_width(rec, line, header); !why.empty()) return why;
    d = start;
    for (int k = 0; k < input_count; ++k) {
        const int column = header.column[k];
        if (column < 0) continue;
        const std::string& cell = rec[column];
        const std::string where = cell_place(line, column) + " (" + input_names[k] + "): ";
        if (cell.empty())
            return where + "empty: a value is needed (a column left out keeps "
                           "the start-up value)";
        const std::string why = check_input(k, cell);
        if (!why.empty())
            return where + quoted_for_message(cell) + ": " + bare_reason(k, cell, why);
        d.text[k] = k == config_input ? cell : float_text(std::strtof(cell.c_str(), nullptr));
    }
    if (header.scale < 0) return "";
    const std::string why = scale_design(d, rec[header.scale]);
    if (why.empty()) return "";
    return cell_place(line, header.scale) + " (scale): " + quoted_for_message(rec[header.scale]) +
           ": " + why;
}

// The designs of the rows after the header, blank rows skipped.
bool read_rows(const std::vector<Record>& records, const std::vector<int>& lines,
               const Header& header, DesignTable& table, std::string& error,
               std::vector<int>* row_lines) {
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
        if (row_lines) row_lines->push_back(lines[r]);
    }
    return true;
}

} // namespace

bool read_design_table(const std::string& text, DesignTable& table, std::string& error,
                       std::vector<int>* row_lines) {
    std::vector<Record> records;
    std::vector<int> lines;
    Header header;
    return read_records(text, records, lines, error) && read_header(records[0], header, error) &&
           read_rows(records, lines, header, table, error, row_lines);
}

} // namespace study
