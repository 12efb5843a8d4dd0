// Runs a study's designs on the threads oneTBB gives, each thread with its own engine, and
// hands the rows over in index order, so the output is the same for any number of threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "study/design_row.h"
#include "study/grid.h"

namespace study {

// Designs K, K + N, K + 2N, ... (counted from 1) of a study; 1/1 is the whole study.
struct Shard {
    std::size_t k = 1;
    std::size_t n = 1;
    std::size_t count(std::size_t total) const { return total >= k ? (total - k) / n + 1 : 0; }
    std::size_t position(std::size_t j) const { return k - 1 + j * n; } // 0-based design
};

// A row's text, made on the worker that evaluated it (so the formatting runs in parallel
// too); it must touch nothing but its arguments.
using RowText =
    std::function<std::string(std::size_t index, const DesignInputs& in, const RowValues& values)>;

// Called in index order with the row and its text; returning false stops the study (a
// failed write).
using RowSink = std::function<bool(std::size_t index, const DesignInputs& in,
                                   const RowValues& values, const std::string& text)>;

// Evaluates the shard's designs in parallel blocks; `done` counts finished designs for a
// progress display. False when the sink stopped it.
bool run_study(const DesignSource& source, const RowColumns& columns, Shard shard,
               const RowText& text, const RowSink& sink, std::atomic<std::size_t>& done);

} // namespace study
