// The screenless evaluation of designs: the vector kernel against the scalar one in every
// printed digit, designs evaluated on several threads against the same designs in turn,
// and faults that come back as a status instead of ending the process.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_commands.h"
#include "design/evaluate.h"
#include "numeric/checked_math.h"
#include "pattern/engine_state.h"
#include "pattern/gain_cut.h"
#include "state/design_state.h"
#include "support/fp_traps.h"
#include "support/typed_designs.h"

namespace {

using evaluation::Fault;
using evaluation::Status;

// The program's environment: its own trap set, from the one place the start-up takes it.
using ProgramTraps = TrappedArithmetic;

// What the program prints of a full cut: its figure lines and its pattern table.
std::string printed(const evaluation::Figures& f) {
    std::string text;
    for (int k = 0; k < f.cut.line_count; ++k)
        text += std::string(f.cut.lines[k]) + "\n";
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* mem = open_memstream(&buffer, &size);
    write_pattern_table(mem, f.x, f.y1, f.y2, pattern::cut_samples);
    std::fclose(mem);
    text += buffer;
    std::free(buffer);
    return text;
}

bool same_bits(const evaluation::Figures& a, const evaluation::Figures& b) {
    return std::memcmp(a.x, b.x, sizeof a.x) == 0 && std::memcmp(a.y1, b.y1, sizeof a.y1) == 0 &&
           std::memcmp(a.y2, b.y2, sizeof a.y2) == 0 && a.cut.max == b.cut.max &&
           a.cut.setup.spillover == b.cut.setup.spillover;
}

using VectorKernel = ProgramTraps;

// The vector kernel differs from the scalar one only in the elementary functions' last
// bits: every printed digit of the figures and the table must agree, on the start-up
// designs and on 500 accepted typed designs, with the traps on.
TEST_F(VectorKernel, PrintsTheScalarPathsDigits) {
    auto vector_engine = std::make_unique<pattern::EngineState>();
    auto scalar_engine = std::make_unique<pattern::EngineState>();
    scalar_engine->path = pattern::KernelPath::scalar;
    if (!pattern::uses_vector_path(*vector_engine)) GTEST_SKIP() << "no AVX2 here";

    std::vector<DesignArgs> designs;
    DesignArgs startup = startup_design_args();
    designs.push_back(startup);
    startup.sigma = -1;
    designs.push_back(startup);
    std::mt19937 rng(20270113);
    for (int k = 0; designs.size() < 502; ++k) {
        const DesignArgs a = support::typed_design(rng, k);
        if (evaluation::solve_design(a).status == Status::ok) designs.push_back(a);
    }
    int identical = 0;
    for (std::size_t k = 0; k < designs.size(); ++k) {
        const evaluation::Solved d = evaluation::solve_design(designs[k]);
        ASSERT_EQ(d.status, Status::ok);
        const evaluation::Figures v =
            evaluation::design_figures(d.state, pattern::CutMode::full, *vector_engine);
        const evaluation::Figures s =
            evaluation::design_figures(d.state, pattern::CutMode::full, *scalar_engine);
        ASSERT_EQ(v.status, s.status) << "design " << k;
        if (v.status != Status::ok) continue;
        ASSERT_EQ(printed(v), printed(s)) << "design " << k;
        identical += same_bits(v, s);
    }
    // Most cuts agree to the last bit as well; the printed digits are the requirement.
    std::printf("bit-identical cuts: %d of %zu\n", identical, designs.size());
}

// Every number of a solved design and of its figures, compared bit for bit.
struct Outcome {
    Status status = Status::ok;
    int message = -1;
    std::vector<float> state;
    evaluation::Figures quick, full;
};

Outcome evaluate(const DesignArgs& a, pattern::EngineState& engine) {
    Outcome o;
    const evaluation::Solved d = evaluation::solve_design(a);
    o.status = d.status;
    o.message = d.message;
    for (int k = 0; k < state_field_count; ++k) {
        const StateField& f = state_fields[k];
        o.state.push_back(f.kind == StateField::Kind::Real ? d.state.*f.real
                                                           : float(d.state.*f.integer));
    }
    if (d.status != Status::ok) return o;
    o.quick = evaluation::design_figures(d.state, pattern::CutMode::quick, engine);
    o.full = evaluation::design_figures(d.state, pattern::CutMode::full, engine);
    return o;
}

void expect_same(const Outcome& a, const Outcome& b, int k) {
    ASSERT_EQ(a.status, b.status) << k;
    EXPECT_EQ(a.message, b.message) << k;
    EXPECT_EQ(std::memcmp(a.state.data(), b.state.data(), a.state.size() * sizeof(float)), 0) << k;
    if (a.status != Status::ok) return;
    EXPECT_TRUE(same_bits(a.quick, b.quick)) << k;
    EXPECT_TRUE(same_bits(a.full, b.full)) << k;
    EXPECT_EQ(printed(a.full), printed(b.full)) << k;
    EXPECT_EQ(std::string(a.quick.cut.lines[0]), std::string(b.quick.cut.lines[0])) << k;
}

TEST(ConcurrentEvaluation, ThreadsGiveTheSerialNumbers) {
    std::mt19937 rng(7);
    std::vector<DesignArgs> designs;
    for (int k = 0; k < 96; ++k)
        designs.push_back(support::typed_design(rng, k));

    std::vector<Outcome> serial(designs.size());
    auto engine = std::make_unique<pattern::EngineState>();
    for (std::size_t k = 0; k < designs.size(); ++k)
        serial[k] = evaluate(designs[k], *engine);

    constexpr int threads = 4;
    std::vector<Outcome> parallel(designs.size());
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            auto own = std::make_unique<pattern::EngineState>();
            for (std::size_t k = t; k < designs.size(); k += threads)
                parallel[k] = evaluate(designs[k], *own);
        });
    }
    for (std::thread& th : pool)
        th.join();

    int accepted = 0, refused = 0;
    for (std::size_t k = 0; k < designs.size(); ++k) {
        expect_same(serial[k], parallel[k], int(k));
        accepted += serial[k].status == Status::ok;
        refused += serial[k].status == Status::refused;
    }
    EXPECT_GT(accepted, 10);
    EXPECT_GT(refused, 10);
}

// The value path gives the numbers of the interactive program's record.
TEST(ConcurrentEvaluation, ValuePathMatchesTheSessionRecord) {
    std::mt19937 rng(11);
    for (int k = 0; k < 40; ++k) {
        const DesignArgs a = support::typed_design(rng, k);
        apply_design_args(a);
        const int code = solve_typed_design(ds, a.edge_deg);
        const evaluation::Solved d = evaluation::solve_design(a);
        EXPECT_EQ(d.message, code) << k;
        for (int f = 0; f < state_field_count; ++f) {
            const StateField& field = state_fields[f];
            if (field.kind != StateField::Kind::Real) continue;
            EXPECT_EQ(std::memcmp(&(d.state.*field.real), &(ds.*field.real), sizeof(float)), 0)
                << k << " " << field.name;
        }
    }
    reset_design_state();
}

TEST(Faults, CapacityStopIsAStatusForAStudy) {
    const evaluation::Solved d = evaluation::solve_design(startup_design_args());
    ASSERT_EQ(d.status, Status::ok);
    DesignState narrow = d.state;
    narrow.taper = 1000; // a feed beam so narrow that the grid outgrows the engine
    auto engine = std::make_unique<pattern::EngineState>();
    const evaluation::Figures f =
        evaluation::design_figures(narrow, pattern::CutMode::full, *engine);
    EXPECT_EQ(f.status, Status::fault);
    EXPECT_EQ(f.fault, Fault::capacity);
    EXPECT_STREQ(evaluation::fault_text(f.fault),
                 "FATAL PROBLEM (VINTGD): SUBROUTINE  DIMENSIONS EXCEEDED");
    // The same engine goes on with the next design.
    const evaluation::Figures ok =
        evaluation::design_figures(d.state, pattern::CutMode::quick, *engine);
    EXPECT_EQ(ok.status, Status::ok);
    EXPECT_EQ(std::string(ok.cut.lines[0]), "Gain=49.04  dBi,  Eff=81.29 %");
}

using FaultWatch = ProgramTraps;

TEST_F(FaultWatch, TrappedConditionsAreSeenAndTheTrapsComeBack) {
    const unsigned mxcsr_before = _mm_getcsr();
    const int enabled_before = fegetexcept();
    volatile double zero = 0, one = 1;
    struct Case {
        const char* what;
        double (*op)(volatile double&, volatile double&);
        bool faults;
    };
    const Case cases[] = {
        {"division by zero", [](volatile double& z, volatile double& o) { return o / z; }, true},
        {"invalid", [](volatile double& z, volatile double&) { return z / z; }, true},
        {"overflow", [](volatile double&, volatile double& o) { return o * 1e308 * 1e308; }, true},
        {"ordinary", [](volatile double&, volatile double& o) { return o * 3 + 1; }, false},
        {"underflow alone",
         [](volatile double&, volatile double& o) { return o * 1e-300 * 1e-300; }, false},
    };
    for (const Case& c : cases) {
        ArithmeticFaultWatch watch;
        volatile double r = c.op(zero, one);
        (void)r;
        EXPECT_EQ(watch.faulted(), c.faults) << c.what;
    }
    {
        // A subnormal operand: built from bits, as no arithmetic can make one here.
        ArithmeticFaultWatch watch;
        const unsigned long long bits = 1;
        double sub = 0;
        std::memcpy(&sub, &bits, sizeof sub);
        volatile double s = sub;
        volatile double r = s * 2;
        (void)r;
        EXPECT_TRUE(watch.faulted());
    }
    EXPECT_EQ(fegetexcept(), enabled_before);
    EXPECT_EQ(_mm_getcsr() & ~0x3fu, mxcsr_before & ~0x3fu);
}

} // namespace
