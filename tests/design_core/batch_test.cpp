/*
 * Runs batch_main through run_command and checks the captured status, output and error text.
 * Status 0 comes with the panel or, under --state, a listing of names and values; 1 means the
 * solver refused the design and printed just its reason; 2 means an argument could not be parsed,
 * and the usage text follows the message. Arguments left out keep their start-up values. The last
 * test calls parse_design_args directly to see where the table option lands.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/batch_commands.h"
#include "design_fixture.h"
#include "support/command_run.h"

namespace {

CommandRun batch(std::vector<std::string> args) {
    return run_command(batch_main, "--solve", std::move(args));
}

class Batch : public DesignCore {};

// The parameter panel of the start-up Gregorian design; the values are the solver's
// check values (alpha -0.32594 rad, 2c = 27.912, Feq = 25 / tan 7 deg).
TEST_F(Batch, StartupPanel) {
    const CommandRun r = batch({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Paraboloid Offset (do)=61.813\n"
                     "Subreflector Tilt (beta)= 5.1558\n"
                     "Eccentricity (e)= 0.5701\n"
                     "Feed Direction (alpha)= -18.68\n"
                     "Interfocal Distance (2c)= 27.912\n"
                     "Paraboloid Focal Length (F)= 57.143\n"
                     "Subreflector Height (Vs)=15.00\n"
                     "Clearance (dc)=14.00\n"
                     "Feed Edge Angle (ThetaE)= 14.00\n"
                     "System Focal Length (Feq)= 203.61\n");
}

TEST_F(Batch, TypedValuesAndState) {
    const CommandRun cassegrain = batch({"Cassegrain", "D=100", "Tf=10"});
    EXPECT_EQ(cassegrain.status, 0);
    // rfind with position 0 tries the very start alone, so this is a starts-with test.
    EXPECT_EQ(cassegrain.out.rfind("Paraboloid Offset (do)=81.361\n", 0), 0u) << cassegrain.out;

    const CommandRun state = batch({"ThetaP=2", "PhiCut=0", "--state"});
    EXPECT_EQ(state.status, 0);
    EXPECT_NE(state.out.find("\nsigma = 1\n"), std::string::npos);
    EXPECT_NE(state.out.find("\nphi = 0\n"), std::string::npos);
    // 2 deg is 2 * pi / 180 = 0.03490658 rad; the pattern has no closing newline, so further
    // digits may follow.
    EXPECT_NE(state.out.find("\nelevat = 0.0349065"), std::string::npos);
    EXPECT_EQ(state.out.find("Paraboloid Offset"), std::string::npos);
}

TEST_F(Batch, RefusedDesign) {
    const CommandRun r = batch({"D=3"}); // 10*d < L overwrites the diameter rule
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Why do you want to have an antenna this big?\n");

    const CommandRun wide = batch({"ThetaE=120"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(wide.err, "If you really want blockage, go for a symmetric design.\n");
}

TEST_F(Batch, MalformedArguments) {
    // 1e39 is beyond the largest float (about 3.4e38) and 1e-40 below the smallest normal one
    // (about 1.2e-38).
    const char* const bad[] = {"X=1",    "D=abc",    "D=12x",     "D=",       "L=inf",
                               "Vs=nan", "Tf=100.5", "Tf=-1",     "ThetaE=0", "ThetaE=-3",
                               "D=1e39", "dc=1e-40", "gregorian", "--table"};
    for (const char* arg : bad) {
        // The valid D=100 comes first, so the message has to pick out the argument at fault.
        const CommandRun r = batch({"D=100", arg});
        EXPECT_EQ(r.status, 2) << arg;
        EXPECT_EQ(r.out, "") << arg;
        const std::string first_line = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first_line.find(std::string("'") + arg + "'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(solve_usage_text), std::string::npos) << arg;
    }
}

TEST_F(Batch, TheEdgeCasesOfTheTaperAreAccepted) {
    // Both ends of the range belong to it, while -1 and 100.5 are refused above.
    for (const char* taper : {"Tf=0", "Tf=100"})
        EXPECT_EQ(batch({taper}).status, 0) << taper;
}

TEST_F(Batch, TableOptionOnlyWhereAccepted) {
    char name[] = "vortan", cmd[] = "--pattern", table[] = "--table", file[] = "cut.dat";
    char* argv[] = {name, cmd, table, file};
    DesignArgs args;
    // The 2 skips the program name and the command.
    ASSERT_TRUE(parse_design_args(4, argv, 2, TableOption::Accepted, args, stderr));
    EXPECT_STREQ(args.table, "cut.dat");
    EXPECT_EQ(args.d, 100.0f);
    EXPECT_EQ(args.phi_deg, 90.0f);
}

} // namespace
