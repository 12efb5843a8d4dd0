#include "study/driver.h"

#include <algorithm>
#include <new>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "numeric/arithmetic_traps.h"
#include "numeric/checked_math.h"
#include "pattern/engine_state.h"

namespace study {

namespace {

// Designs held at once: enough to keep every thread busy and the wait for a block's
// slowest design short against the block, few enough that a study of a million designs
// does not hold all its rows.
constexpr std::size_t block_designs = 4096;

// One thread's engine, created on first use by that thread and kept for the whole study,
// on cache lines of its own: the threads' engines never share a line.
struct alignas(64) Worker {
    pattern::EngineState engine;
};

// The engines of an arena's threads, one per arena slot, in one block reserved up front:
// each thread builds its own on first use (so its pages are first touched in parallel),
// and no thread maps memory of its own, whose mapping would hold up the other threads'
// page faults while they build theirs.
class Workers {
  public:
    explicit Workers(int slots)
        : block_(static_cast<Worker*>(
              ::operator new (sizeof(Worker) * slots, std::align_val_t{alignof(Worker)}))),
          made_(slots, 0) {}
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() {
        for (std::size_t i = 0; i < made_.size(); ++i)
            if (made_[i]) block_[i].~Worker();
        ::operator delete (block_, std::align_val_t{alignof(Worker)});
    }
    // The calling thread's engine; only that thread touches its slot.
    pattern::EngineState& local() {
        const auto i = static_cast<std::size_t>(tbb::this_task_arena::current_thread_index());
        if (!made_[i]) {
            new (&block_[i]) Worker();
            made_[i] = 1;
        }
        return block_[i].engine;
    }

  private:
    Worker* block_;
    std::vector<char> made_; // one flag per slot, each written by its slot's thread only
};

struct Slot {
    DesignInputs in;
    RowValues values;
    std::string text;
};

bool run_blocks(const DesignSource& source, const RowColumns& columns, Shard shard,
                const RowText& text, const RowSink& sink, std::atomic<std::size_t>& done) {
    const std::size_t count = shard.count(source.size());
    Workers workers(tbb::this_task_arena::max_concurrency());
    std::vector<Slot> slots;
    for (std::size_t first = 0; first < count; first += block_designs) {
        const std::size_t n = std::min(block_designs, count - first);
        slots.assign(n, Slot{});
        // One design per task: a design costs far more than a task, and the costs vary
        // with the grid density, so the threads balance design by design.
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, n, 1),
            [&](const tbb::blocked_range<std::size_t>& r) {
                pattern::EngineState& engine = workers.local();
                for (std::size_t j = r.begin(); j != r.end(); ++j) {
                    Slot& s = slots[j];
                    const std::size_t position = shard.position(first + j);
                    s.in = source.design(position);
                    // Isolated: while this thread waits for the full model's parts of
                    // the design it takes no other design, whose evaluation would run
                    // on this thread's engine and fault watch in the middle of this one.
                    tbb::this_task_arena::isolate(
                        [&] { s.values = evaluate_design(s.in, columns, engine); });
                    s.text = text(position + 1, s.in, s.values);
                    done.fetch_add(1, std::memory_order_relaxed);
                }
            },
            tbb::simple_partitioner());
        for (std::size_t j = 0; j < n; ++j) {
            const Slot& s = slots[j];
            if (!sink(shard.position(first + j) + 1, s.in, s.values, s.text)) return false;
        }
    }
    return true;
}

} // namespace

bool run_study(const DesignSource& source, const RowColumns& columns, Shard shard,
               const RowText& text, const RowSink& sink, std::atomic<std::size_t>& done) {
    // Each design computes in the environment of an ArithmeticFaultWatch on its own
    // thread; the full model shares parts of a design with other threads, which take the
    // floating-point settings the arena captures when it is made: the same environment
    // (traps masked, underflow flushed to zero), so that a design's numbers do not depend
    // on which thread computed which part.
    ArithmeticFaultWatch environment;
    tbb::task_arena arena;
    arena.initialize();
    bool ok = true;
    arena.execute([&] { ok = run_blocks(source, columns, shard, text, sink, done); });
    return ok;
}

} // namespace study
