#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/batch_commands.h"
#include "design/design_fixture.h"
#include "support/command_run.h"

namespace {

CommandRun batch(const std::vector<std::string>& words, bool state = false) {
    return run_command(batch_main, words, state);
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
    EXPECT_EQ(cassegrain.out.rfind("Paraboloid Offset (do)=81.361\n", 0), 0u) << cassegrain.out;

    const CommandRun state = batch({"ThetaP=2", "PhiCut=0"}, true);
    EXPECT_EQ(state.status, 0);
    EXPECT_NE(state.out.find("\nsigma = 1\n"), std::string::npos);
    EXPECT_NE(state.out.find("\nphi = 0\n"), std::string::npos);
    EXPECT_NE(state.out.find("\nelevat = 0.0349065"), std::string::npos);
    EXPECT_EQ(state.out.find("Paraboloid Offset"), std::string::npos);
}

TEST_F(Batch, RefusedDesign) {
    const CommandRun r = batch({"D=3"}); // 10*d < L overwrites the diameter rule
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vortan: design refused: Why do you want to have an antenna this big? (D=3 "
                     "Vs=15 dc=14 L=67 ThetaE=14 Gregorian Tf=10 ThetaP=0 PhiCut=90)\n");

    const CommandRun wide = batch({"ThetaE=120"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(wide.err.rfind("vortan: design refused: If you really want blockage, go for a "
                             "symmetric design. (D=100 ",
                             0),
              0u)
        << wide.err;
}

// Each malformed word is named, with what a value may be; hexadecimal, inf and nan, which
// strtod takes, are not decimal numbers, and values a float cannot hold (or holds only as
// a subnormal) are refused before any arithmetic, as they would trap.
TEST_F(Batch, MalformedArguments) {
    struct Case {
        const char* word;
        const char* says;
    };
    const Case bad[] = {
        {"X=1", "the design words are"},
        {"D=abc", "decimal number"},
        {"D=12x", "decimal number"},
        {"D=", "decimal number"},
        {"D=.", "decimal number"},
        {"D=1e", "decimal number"},
        {"D=0x10", "decimal number"},
        {"L=inf", "decimal number"},
        {"Vs=nan", "decimal number"},
        {"D= 5", "decimal number"},
        {"Tf=100.5", "must be 0 to 100 dB"},
        {"Tf=-1", "must be 0 to 100 dB"},
        {"ThetaE=0", "above 0 degrees"},
        {"ThetaE=-3", "above 0 degrees"},
        {"D=1e39", "between 1.2e-38 and 3.4e38"},
        {"dc=1e-40", "between 1.2e-38 and 3.4e38"},
        {"dc=1e-310", "between 1.2e-38"},
        {"D=1e400", "between 1.2e-38"},
        {"gregorian", "Gregorian or Cassegrain"},
    };
    for (const Case& c : bad) {
        const CommandRun r = batch({"D=100", c.word});
        EXPECT_EQ(r.status, 2) << c.word;
        EXPECT_EQ(r.out, "") << c.word;
        const std::string first_line = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first_line.find(std::string("'") + c.word + "'"), std::string::npos) << r.err;
        EXPECT_NE(first_line.find(c.says), std::string::npos) << r.err;
    }
}

// Scripts pass more digits than a dialog row shows, and exponents.
TEST_F(Batch, DecimalNumbersOfAnyForm) {
    const CommandRun plain = batch({"D=1000", "L=670"});
    for (const char* d : {"D=1e3", "D=1E+3", "D=+1000.", "D=999.99999999999999999999999999"}) {
        const CommandRun r = batch({d, "L=670"});
        EXPECT_EQ(r.status, 0) << d << r.err;
        EXPECT_EQ(r.out, plain.out) << d;
    }
    EXPECT_EQ(batch({"ThetaP=-.5", "dc=0"}).status, 0);
}

TEST_F(Batch, TheEdgeCasesOfTheTaperAreAccepted) {
    for (const char* taper : {"Tf=0", "Tf=100"})
        EXPECT_EQ(batch({taper}).status, 0) << taper;
}

TEST_F(Batch, DesignWordsKeepTheOtherValues) {
    DesignArgs args = startup_design_args();
    args.table = "cut.dat";
    std::string error;
    ASSERT_TRUE(parse_design_words({"Cassegrain", "D=50"}, args, error)) << error;
    EXPECT_EQ(args.table, "cut.dat");
    EXPECT_EQ(args.d, 50.0f);
    EXPECT_EQ(args.sigma, -1);
    EXPECT_EQ(args.phi_deg, 90.0f);
    EXPECT_EQ(design_words(args),
              "D=50 Vs=15 dc=14 L=67 ThetaE=14 Cassegrain Tf=10 ThetaP=0 PhiCut=90");
}

TEST_F(Batch, AValueGivenTwiceIsRefusedNamingBothWords) {
    struct Case {
        std::vector<std::string> words;
        const char* named;
    };
    const Case cases[] = {
        {{"Tf=6", "Tf=8"}, "'Tf=6' and 'Tf=8'"},
        {{"D=10", "Vs=5", "D=10"}, "'D=10' and 'D=10'"},
        {{"Gregorian", "Cassegrain"}, "'Gregorian' and 'Cassegrain'"},
        {{"Cassegrain", "D=50", "Cassegrain"}, "'Cassegrain' and 'Cassegrain'"},
        {{"PhiCut=0", "ThetaE=10", "PhiCut=45"}, "'PhiCut=0' and 'PhiCut=45'"},
    };
    for (const Case& c : cases) {
        DesignArgs args = startup_design_args();
        std::string error;
        EXPECT_FALSE(parse_design_words(c.words, args, error)) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

} // namespace
