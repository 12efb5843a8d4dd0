// The designs of a study: a grid of swept values over fixed ones, or a table read from a
// file, each numbered from 1 in grid or file order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "study/evaluate.h"

namespace study {

constexpr std::size_t max_designs = 1000000;

// The shortest decimal text that reads back as the same float (the value a design uses).
std::string float_text(float v);

// The values of FROM:TO:STEP: FROM + i·STEP for i = 0 ... n − 1 with
// n = floor((TO − FROM)/STEP + 1e−9) + 1, each computed, not accumulated. False with the
// reason when the range is malformed, empty or longer than max_designs.
bool parse_range(const std::string& text, std::vector<double>& values, std::string& error);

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
    // Checks what the axes cannot check alone: scaled lengths that --solve would refuse.
    bool check_scaled(std::string& error) const;

    std::size_t size() const override;
    DesignInputs design(std::size_t i) const override;
    // The value of every axis at design i, in axis order.
    std::vector<std::size_t> position(std::size_t i) const;

    const std::vector<Axis>& axes() const { return axes_; }
    const DesignInputs& fixed() const { return fixed_; }

  private:
    // One --sweep argument: a fixed value, or an axis added after the ones before it.
    bool parse_argument(const std::string& arg, std::string& error);
    bool swept(const std::string& name) const;
    // Adds an axis unless the grid would then hold more than max_designs designs.
    bool add_axis(Axis axis, std::string& error);
    bool scaled_design(std::size_t i, DesignInputs& d, std::string& error) const;
    DesignInputs fixed_ = startup_inputs();
    std::vector<Axis> axes_;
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
// quoting). The header names any of the nine inputs; other columns are ignored, and a
// missing column or an empty cell takes the start-up value. False with the reason.
bool read_design_table(const std::string& text, DesignTable& table, std::string& error);

} // namespace study
