// `vortan --optimize` run in-process: the closed-form optimum, an active requirement
// against a dense sweep, starts among refused designs, reproducibility and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "optimize/optimize_cli.h"
#include "study/sweep_cli.h"
#include "support/command_run.h"

namespace {

CommandRun optimize_run(std::vector<std::string> args) {
    return run_command_line(optimize::optimize_main, "--optimize", std::move(args));
}

std::vector<std::vector<std::string>> rows_of(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, '\t');)
            f.push_back(c);
        rows.push_back(f);
    }
    return rows;
}

// Columns of a quick row.
constexpr int dc_col = 3, tf_col = 7, status_col = 10, eff_col = 23, spill_col = 24;

double number(const std::vector<std::string>& row, int col) {
    return std::strtod(row.at(col).c_str(), nullptr);
}

std::vector<std::string> best_row(const CommandRun& r) {
    const auto rows = rows_of(r.out);
    EXPECT_EQ(rows.size(), 2u) << r.err;
    return rows.size() == 2 ? rows[1] : std::vector<std::string>(30);
}

// Silver's closed form for the raised-cosine feed at a 14° edge angle: the aperture
// efficiency peaks at 81.45 % for an edge taper of 10.78 dB (the efficiency is flat to
// 1e-4 % over ±0.02 dB there, so the taper is held to 0.05 dB).
TEST(Optimize, FindsTheClosedFormPeakOfTheEfficiency) {
    const CommandRun r = optimize_run({"Tf=6:20", "--maximize", "eff_pct"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto best = best_row(r);
    EXPECT_EQ(best[status_col], "ok");
    EXPECT_NEAR(number(best, tf_col), 10.78, 0.05);
    EXPECT_NEAR(number(best, eff_col), 81.45, 0.01);
    EXPECT_NE(r.err.find("best design: D=100 Vs=15 dc=14 L=67 ThetaE=14 Gregorian Tf="),
              std::string::npos)
        << r.err;
}

// The spillover at the peak is 0.37 dB: at most 0.3 dB holds only at a stronger taper, so
// the requirement is active. The reference is the best design of a sweep every 0.001 dB.
TEST(Optimize, AnActiveRequirementHoldsAtTheBestOfADenseSweep) {
    const CommandRun r =
        optimize_run({"Tf=6:20", "--maximize", "eff_pct", "--require", "spill_dB<=0.3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto best = best_row(r);
    const CommandRun sweep = run_command_line(sweep_main, "--sweep", {"Tf=10:14:0.001"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    double sweep_eff = 0, sweep_tf = 0;
    for (const auto& row : rows_of(sweep.out))
        if (row.size() > spill_col && row[status_col] == "ok" && number(row, spill_col) <= 0.3 &&
            number(row, eff_col) > sweep_eff) {
            sweep_eff = number(row, eff_col);
            sweep_tf = number(row, tf_col);
        }
    EXPECT_LE(number(best, spill_col), 0.3 + 1e-6);
    EXPECT_NEAR(number(best, spill_col), 0.3, 1e-3); // active
    EXPECT_GE(number(best, eff_col), sweep_eff - 1e-6);
    EXPECT_NEAR(number(best, tf_col), sweep_tf, 0.002);
    EXPECT_NE(r.err.find("spill_dB<=0.3: holds"), std::string::npos) << r.err;
}

// dc below about 1 λ is refused (blockage). A single start drawn among refused designs
// still ends at the efficiency's peak, and the trace keeps the refusals with their message.
TEST(Optimize, StartsAmongRefusedDesignsReachTheOptimum) {
    const std::string trace = std::string(::testing::TempDir()) + "optimize_refused.tsv";
    for (const char* seed : {"1", "2", "3"}) {
        const CommandRun r = optimize_run({"Tf=6:20", "dc=-40:4", "--maximize", "eff_pct",
                                           "--starts", "1", "--seed", seed, "--trace", trace});
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream in(trace);
        std::stringstream text;
        text << in.rdbuf();
        const auto rows = rows_of(text.str());
        ASSERT_GT(rows.size(), 2u);
        EXPECT_EQ(rows[1][status_col], "refused") << "seed " << seed;
        EXPECT_NE(rows[1][status_col + 1].find("blockage"), std::string::npos);
        const auto best = best_row(r);
        EXPECT_NEAR(number(best, eff_col), 81.45, 0.01) << "seed " << seed;
        EXPECT_LE(number(best, dc_col), 4);
    }
}

TEST(Optimize, TheSameSeedGivesTheSameResultByteForByte) {
    const std::string dir = ::testing::TempDir();
    std::string traces[2];
    CommandRun runs[2];
    for (int k = 0; k < 2; ++k) {
        const std::string path = dir + "optimize_seed" + std::to_string(k) + ".tsv";
        runs[k] =
            optimize_run({"Vs=10:30", "dc=5:20", "ThetaE=8:20", "Tf=6:20", "--maximize", "gain_dBi",
                          "--require", "spill_dB<=0.3", "--seed", "7", "--trace", path});
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        traces[k] = text.str();
    }
    ASSERT_EQ(runs[0].status, 0) << runs[0].err;
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(runs[0].err, runs[1].err);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_FALSE(traces[0].empty());
}

TEST(Optimize, NoDesignMeetingTheRequirementsExitsOneWithTheLeastViolating) {
    const CommandRun r =
        optimize_run({"Tf=6:20", "--maximize", "gain_dBi", "--require", "eff_pct>=90"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("least violating"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("eff_pct>=90: broken"), std::string::npos) << r.err;
    EXPECT_NEAR(number(best_row(r), eff_col), 81.4557, 1e-3);
}

TEST(Optimize, BadInputIsAnArgumentErrorNamingIt) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"Tf=6:20", "--maximize", "gain"}, "'gain' is not a column; the rows have: do,"},
        {{"Tf=6:20", "--maximize", "sll_dBi"}, "'sll_dBi' is not a column of these rows"},
        {{"Tf=6:20", "--maximize", "eff_pct", "--require", "spill<=x"}, "'spill<=x'"},
        {{"Tf=6:20", "--maximize", "eff_pct", "--require", "spill<=0.3"}, "'spill'"},
        {{"Tf=6:20", "--maximize", "eff_pct", "--require", "spill_dB=0.3"}, "COLUMN<=VALUE"},
        {{"Tf=20:6", "--maximize", "eff_pct"}, "reversed or empty"},
        {{"Tf=6:6", "--maximize", "eff_pct"}, "reversed or empty"},
        {{"Tf=6:x", "--maximize", "eff_pct"}, "'Tf=6:x' is not VAR=LO:HI"},
        {{"config=0:1", "--maximize", "eff_pct"}, "config is not a numeric design value"},
        {{"Tf=6:20", "Tf=12", "--maximize", "eff_pct"}, "Tf is given both fixed and free"},
        {{"Tf=6:20"}, "no objective"},
        {{"--maximize", "eff_pct"}, "no free value"},
        {{"Tf=6:20", "--maximize", "eff_pct", "--frobnicate", "1"}, "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        const CommandRun r = optimize_run(c.args);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

} // namespace
