// Every row agrees with what --solve, --solve --state, --boresight and --pattern print for
// that design alone, run as separate processes on a seeded sample of typed designs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "support/command_run.h"
#include "support/table_columns.h"

namespace {

using support::dual;
using support::fmt;
using support::single;
using support::split;

const char* const names[9] = {"D", "Vs", "dc", "L", "ThetaE", "config", "Tf", "ThetaP", "PhiCut"};

TEST(SweepAgreement, RowsMatchTheSingleDesignCommands) {
    const char* exe = std::getenv("VORTAN_EXE");
    ASSERT_NE(exe, nullptr) << "VORTAN_EXE names the program";
    std::mt19937 rng(20240611);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    std::ostringstream table;
    table << "D\tVs\tdc\tL\tThetaE\tconfig\tTf\tThetaP\tPhiCut\n";
    const int designs = 24;
    for (int i = 0; i < designs; ++i) {
        table << fmt("%.2f", uniform(30, 250)) << '\t' << fmt("%.2f", uniform(5, 40)) << '\t'
              << fmt("%.2f", uniform(2, 30)) << '\t' << fmt("%.2f", uniform(30, 200)) << '\t'
              << fmt("%.2f", uniform(6, 45)) << '\t' << (rng() % 2 ? "Cassegrain" : "Gregorian")
              << '\t' << fmt("%.2f", uniform(0, 30)) << '\t' << fmt("%.2f", uniform(-1, 1)) << '\t'
              << (rng() % 3 == 0 ? "0"
                  : rng() % 2    ? "45"
                                 : "90")
              << '\n';
    }
    const std::string path =
        std::string("/tmp/vortan-agreement-") + std::to_string(getpid()) + ".tsv";
    std::ofstream(path) << table.str();
    const CommandRun quick = run_process(std::string(exe) + " --sweep --designs " + path);
    const CommandRun full =
        run_process(std::string(exe) + " --sweep --figures full --designs " + path);
    std::remove(path.c_str());
    ASSERT_EQ(quick.status, 0) << quick.err;
    ASSERT_EQ(full.status, 0) << full.err;
    const std::vector<std::string> qrows = split(quick.out, '\n'), frows = split(full.out, '\n');
    ASSERT_EQ(qrows.size(), designs + 2u); // header, rows, the empty text after the last break

    int ok = 0, refused = 0;
    for (int i = 1; i <= designs; ++i) {
        const std::vector<std::string> q = split(qrows[i], '\t'), f = split(frows[i], '\t');
        ASSERT_EQ(q.size(), 25u);
        ASSERT_EQ(f.size(), 32u);
        std::string args;
        for (int k = 0; k < 9; ++k)
            args += " " + (k == 5 ? q[1 + k] : std::string(names[k]) + "=" + q[1 + k]);
        SCOPED_TRACE(args);
        const CommandRun solve = run_process(std::string(exe) + " --solve" + args);
        if (q[10] == "refused") {
            ++refused;
            EXPECT_EQ(solve.status, 1);
            const std::string text = q[11].substr(q[11].find(": ") + 2);
            EXPECT_EQ(solve.err.rfind("vortan: design refused: " + text + " (", 0), 0u)
                << solve.err;
            EXPECT_EQ(f[10], "refused");
            EXPECT_EQ(f[11], q[11]);
            continue;
        }
        ASSERT_EQ(q[10], "ok");
        ++ok;
        ASSERT_EQ(solve.status, 0);
        // The parameter panel, from the row's solved values.
        const std::string panel = fmt("Paraboloid Offset (do)=%.3f\n", single(q[12])) +
                                  fmt("Subreflector Tilt (beta)= %.4f\n", dual(q[13])) +
                                  fmt("Eccentricity (e)= %.4f\n", single(q[14])) +
                                  fmt("Feed Direction (alpha)= %.2f\n", dual(q[15])) +
                                  fmt("Interfocal Distance (2c)= %.3f\n", single(q[16])) +
                                  fmt("Paraboloid Focal Length (F)= %.3f\n", single(q[17])) +
                                  fmt("Subreflector Height (Vs)=%.2f\n", single(q[18])) +
                                  fmt("Clearance (dc)=%.2f\n", single(q[19])) +
                                  fmt("Feed Edge Angle (ThetaE)= %.2f\n", dual(q[20])) +
                                  fmt("System Focal Length (Feq)= %.2f\n", dual(q[21]));
        EXPECT_EQ(solve.out, panel);
        // The state's stored values, to the last digit.
        const CommandRun state = run_process(std::string(exe) + " --solve --state" + args);
        auto field = [&](const std::string& name) {
            const std::size_t at = state.out.find("\n" + name + " = ");
            return at == std::string::npos
                       ? std::string("?")
                       : state.out.substr(at + name.size() + 4,
                                          state.out.find('\n', at + 1) - at - name.size() - 4);
        };
        EXPECT_EQ(single(field("Do")), single(q[12]));
        EXPECT_EQ(single(field("e")), single(q[14]));
        EXPECT_EQ(double(2.0f * float(single(field("c")))), single(q[16]));
        EXPECT_EQ(single(field("focus_len")), single(q[17]));
        EXPECT_EQ(single(field("vs")), single(q[18]));
        EXPECT_EQ(single(field("dc")), single(q[19]));
        // Ctrl-U's lines from the quick row, Ctrl-G's from the full one.
        const CommandRun bore = run_process(std::string(exe) + " --boresight" + args);
        EXPECT_EQ(bore.out, fmt("Gain=%.2f  dBi,  ", single(q[22])) +
                                fmt("Eff=%.2f %%\n", dual(q[23])) +
                                fmt("Spillover Loss =%.2f dB\n", single(q[24])));
        const CommandRun cut = run_process(std::string(exe) + " --pattern" + args);
        const bool very_low = f[29] == "1";
        EXPECT_EQ(cut.out,
                  fmt("Gain=%.2f  dBi,  ", single(f[22])) + fmt("Eff=%.2f %%\n", dual(f[23])) +
                      fmt(f[26] == "1" ? "HPBW>%.3f deg,  " : "HPBW=%.3f deg,  ", dual(f[25])) +
                      fmt("Spl Ls =%.2f dB\n", single(f[24])) +
                      fmt("SLL =%.2f  dBi,  ", single(f[27])) +
                      (very_low ? std::string("Cx Pk very low\n")
                                : fmt("Cx Pk =%.2f dBi\n", single(f[28]))) +
                      support::relative_line(f));
        // The relative levels are the differences of the float figures, exact in a double.
        EXPECT_EQ(dual(f[30]), single(f[27]) - single(f[22]));
        EXPECT_EQ(dual(f[31]), single(f[28]) - single(f[22]));
        for (int k = 12; k <= 21; ++k)
            EXPECT_EQ(f[k], q[k]); // the same solve in both modes
    }
    EXPECT_GE(ok, 4);
    EXPECT_GE(refused, 2);
}

} // namespace
