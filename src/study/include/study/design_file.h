// A design kept in a file: a design table of one row, in the format of a study's rows
// (TSV or CSV), read by --design and written by --save-design.
#pragma once

#include <string>
#include <vector>

#include "study/design_row.h"

struct DesignArgs;

namespace study {

// The one design of a design table's text (read as --sweep --designs reads it). False
// with the reason, naming the line and the column: a table with no row or two rows is
// refused.
bool read_design_file(const std::string& text, DesignInputs& in, std::string& error);

// The design as the words of a batch command ("D=100", ..., "Gregorian"), less those whose
// value a word of overrides gives (the same key, or either configuration word), so that
// the command line's words override the file's.
std::vector<std::string> design_file_words(const DesignInputs& in,
                                           const std::vector<std::string>& overrides);

// The inputs of a design as a study's row prints them.
DesignInputs inputs_of(const DesignArgs& args);

// The design's header and row, the columns of a quick sweep row (the design evaluated as
// --sweep evaluates it); CSV when csv, else TSV.
std::string design_file_text(const DesignInputs& in, bool csv);

// Writes design_file_text to path (CSV when it ends in .csv) through the safe writer: true,
// or false with the reason in error and nothing left at path.
bool save_design_file(const std::string& path, const DesignInputs& in, std::string& error);

// The whole of a file ("-": standard input); false with the reason.
bool read_text_file(const std::string& path, std::string& text, std::string& error);

} // namespace study
