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

// A swept value: one of the nine inputs, `scale`, which multiplies D, Vs, dc and L, or
// `freq`, the frequency of one physical design.
constexpr int scale_axis = -1, frequency_axis = -2;
struct Axis {
    std::string name;
    int input = scale_axis; // index into input_names; scale_axis or frequency_axis
    std::vector<std::string> texts;
    std::vector<double> values; // the same values as numbers (config: 0 Gregorian, 1 Cassegrain;
                                // freq: GHz)
    std::vector<double> hz;     // freq: the frequencies in Hz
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
    // The frequency of --freq (Hz): with it, or with a freq axis, the lengths are fixed in
    // metres (those in wavelengths at this frequency) and each design's lengths in
    // wavelengths follow its frequency. Before parse.
    void set_reference(double hz) { reference_hz_ = hz; }
    // Reads the --sweep arguments: VAR=FROM:TO:STEP or VAR=v1,v2,... sweeps, NAME=value
    // and Gregorian|Cassegrain fixed values; with a frequency, lengths may carry a unit.
    // False with the reason naming the argument.
    bool parse(const std::vector<std::string>& args, std::string& error);
    // Whether the designs have a frequency (--freq or a freq axis).
    bool physical() const;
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
    // A fixed length with a unit ("D=1.2m"), kept in metres; false when value has no
    // known unit and no frequency is given.
    bool parse_physical_length(int input, const std::string& value, std::string& why);
    bool parse_frequency_axis(const std::string& arg, const std::string& value, std::string& error);
    bool check_frequency(std::string& error) const;
    // D, Vs, dc and L of d in metres and in wavelengths at the frequency hz; else the reason.
    std::string follow_frequency(DesignInputs& d, double hz) const;
    DesignInputs fixed_ = startup_inputs();
    std::vector<Axis> axes_;
    // The argument of each value, then scale's and freq's.
    std::array<std::string, input_count + 2> given_;
    double reference_hz_ = 0;
    std::array<double, 4> metres_{}; // the fixed lengths typed with a unit (m); else 0
    std::array<bool, 4> in_metres_{};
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
