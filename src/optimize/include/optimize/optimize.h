// The best design within bounds that meets requirements: a local derivative-free search
// (NLopt's COBYLA) from several seeded starts over the sweep's evaluation of a design.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "study/columns.h"
#include "study/design_row.h"
#include "study/row_format.h"

namespace pattern {
struct EngineState;
}

namespace optimize {

// A free design value between two bounds: one of the numeric inputs, or scale (-1),
// which multiplies D, Vs, dc and L after the others are set.
struct Bound {
    std::string name;
    int input = -1;
    double lo = 0, hi = 0;
};

// A value column of the rows: where its value sits in a row.
struct ColumnRef {
    std::string name;
    study::RowPlace place;
};

// Finds a value column that rows of these columns have; false with the reason, which
// lists the columns they do have when the name is unknown or absent.
bool find_value_column(const std::string& name, const study::RowColumns& columns, ColumnRef& c,
                       std::string& error);

// The column's value in an accepted row, or false when the row lacks it.
bool column_value(const study::RowValues& row, const ColumnRef& c, double& v);

// COLUMN<=VALUE or COLUMN>=VALUE.
struct Requirement {
    ColumnRef column;
    bool at_most = true;
    double value = 0;
    std::string text;
};

// Reads a requirement's text; false with the reason.
bool parse_requirement(const std::string& text, const study::RowColumns& columns, Requirement& r,
                       std::string& error);

// Reads VAR=LO:HI (LO < HI, both finite); false with the reason.
bool parse_bound(const std::string& text, Bound& b, std::string& error);

struct Problem {
    study::DesignInputs base = study::startup_inputs(); // the fixed values
    std::vector<Bound> bounds;
    ColumnRef objective;
    bool maximize = true;
    std::vector<Requirement> requirements;
    study::RowColumns columns;
    unsigned long long seed = 1;
    int starts = 4;          // local searches, from seeded points of the box
    int max_evals = 600;     // designs evaluated in all
    double tolerance = 1e-6; // how far a requirement may be missed and still hold
};

// One design evaluated: its place in the box (each bound scaled to [0, 1]), its row, and
// the numbers the search saw there.
struct Evaluation {
    std::vector<double> unit;
    study::DesignInputs in;
    study::RowValues row;
    bool feasible = false; // accepted, with every value the search needs finite
    double objective = 0;
    std::vector<double> constraints; // each requirement's, then the feasibility constraint
    int start = 0;                   // 1 ... starts, starts + 1 for the polish
};

struct Result {
    std::vector<Evaluation> trace; // every evaluation, in order
    long best = -1;                // the best design meeting every requirement, or -1
    long least_violating = -1;     // without one: the accepted design nearest to it, or -1
};

// The design at a point of the box; false with the reason a value is refused.
bool design_at(const Problem& p, const std::vector<double>& unit, study::DesignInputs& d,
               std::string& error);

// Runs the search on the calling thread with its own engine.
Result run(const Problem& p, pattern::EngineState& engine);

// The design's values as --solve takes them: NAME=value ... and the configuration.
std::string solve_words(const study::DesignInputs& d);

} // namespace optimize
