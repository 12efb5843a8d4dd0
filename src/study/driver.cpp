#include "study/driver.h"

#include <algorithm>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace study {

namespace {
// Designs held at once: enough to keep every thread busy, few enough that a study of a
// million designs does not hold all its rows.
constexpr std::size_t block_designs = 2048;
} // namespace

bool run_study(const DesignSource& source, Figures figures, Shard shard, const RowSink& sink,
               std::atomic<std::size_t>& done) {
    const std::size_t count = shard.count(source.size());
    std::vector<DesignInputs> inputs;
    std::vector<RowValues> rows;
    for (std::size_t first = 0; first < count; first += block_designs) {
        const std::size_t n = std::min(block_designs, count - first);
        inputs.assign(n, DesignInputs{});
        rows.assign(n, RowValues{});
        for (std::size_t j = 0; j < n; ++j)
            inputs[j] = source.design(shard.position(first + j));
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              for (std::size_t j = r.begin(); j != r.end(); ++j) {
                                  rows[j] = evaluate_design(inputs[j], figures);
                                  done.fetch_add(1, std::memory_order_relaxed);
                              }
                          });
        for (std::size_t j = 0; j < n; ++j)
            if (!sink(shard.position(first + j) + 1, inputs[j], rows[j])) return false;
    }
    return true;
}

} // namespace study
