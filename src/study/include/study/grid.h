// The designs of a study: a grid of swept values over fixed ones, or a table read from a
// file, each numbered from 1 in grid or file order.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "study/design_row.h"

namespace study {

constexpr std::size_t max_designs = 1000000;

// The shortest decimal text that reads back as the same float (the value a design uses).
std::string float_text(float v);

// The values of FROM:TO:STEP: FROM + i·STEP for i = 0 ... n − 1 with
// n = floor((TO − FROM)/STEP + 1e−9) + 1, each computed, not accumulated. False with the
// reason when the range is malformed, empty or longer than max_designs.
bool parse_range(const std::string& text, std::vector<double>& values, std::string& error);

// Multiplies D, Vs, dc and L of d by the scale that text gives (a number above 0), as a
// sweep's scale does; empty, or the reason the scale or a scaled length is refused.
std::string scale_design(DesignInputs& d, const std::string& text);

// A swept value: one of the nine inputs, or `scale`, which multiplies D, Vs, dc and L.
struct Axis {
    std::string name;
    int input = -1; // index into input_names; -1 for scale
    std::vector<std::string> texts;
    std::vector<double> values; // the same values as numbers (config: 0 Gregorian, 1 Cassegrain)
};

// A study's designs, by position 0 ... size() − 1.
class DesignSource {
  public:
    virtual ~DesignSource() = default;
    virtual std::size_t size() const = 0;
    virtual DesignInputs design(std::size_t i) const = 0;
};

class Grid : public DesignSource {
  public:
    // Reads the --sweep arguments: VAR=FROM:TO:STEP or VAR=v1,v2,... sweeps, NAME=value
    // and Gregorian|Cassegrain fixed values. False with the reason naming the argument.
    bool parse(const std::vector<std::string>& args, std::string& error);
    // Checks what the axes cannot check alone: scaled lengths that --solve would refuse,
    // in designs first, first + step, ... (a shard's; by default all).
    bool check_scaled(std::string& error, std::size_t first = 0, std::size_t step = 1) const;

    std::size_t size() const override;
    DesignInputs design(std::size_t i) const override;
    // The value of every axis at design i, in axis order.
    std::vector<std::size_t> position(std::size_t i) const;

    const std::vector<Axis>& axes() const { return axes_; }
    const DesignInputs& fixed() const { return fixed_; }

  private:
    // One --sweep argument: a fixed value, or an axis added after the ones before it.
    bool parse_argument(const std::string& arg, std::string& error);
    bool note_given(int slot, const std::string& name, const std::string& arg, std::string& error);
    // Adds an axis unless the grid would then hold more designs than a size_t counts.
    bool add_axis(Axis axis, std::string& error);
    bool scaled_design(std::size_t i, DesignInputs& d, std::string& error) const;
    DesignInputs fixed_ = startup_inputs();
    std::vector<Axis> axes_;
    std::array<std::string, input_count + 1> given_; // the argument of each value, scale last
};

class DesignTable : public DesignSource {
  public:
    std::size_t size() const override { return rows_.size(); }
    DesignInputs design(std::size_t i) const override { return rows_[i]; }
    std::vector<DesignInputs>& rows() { return rows_; }

  private:
    std::vector<DesignInputs> rows_;
};

// Reads a table of designs: TSV when the header line holds a tab, else CSV (RFC 4180
// quoting); LF, CRLF or CR line ends, a byte-order mark dropped, blanks around cells
// dropped. The header names any of the nine inputs and scale (which multiplies the row's
// D, Vs, dc and L), and any other column a study writes, which is ignored; an input
// column left out takes the start-up value. Any other name, an empty input cell, a row
// of more or fewer cells than the header, or a control byte in a cell is refused: false
// with the reason, naming the line and the column. row_lines, when given, gets the line
// of each row read.
bool read_design_table(const std::string& text, DesignTable& table, std::string& error,
                       std::vector<int>* row_lines = nullptr);

} // namespace study
