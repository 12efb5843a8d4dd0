// Every user number reads one way: the same texts are accepted or refused alike by the
// design words, a sweep's fixed values, ranges and lists, --feed, --feed-offset,
// --cut-theta and the fields of a .cut file.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "batch/batch_commands.h"
#include "batch/feed_option.h"
#include "exchange/cut_file.h"
#include "numeric/decimal.h"
#include "study/grid.h"
#include "support/program_run.h"

namespace {

// Texts of the number 10 (or near it, within every use's range) and texts that are no
// decimal number. Lists and ranges split at ',' and ':', so those are left out.
struct Text {
    const char* text;
    bool decimal;
};
const Text texts[] = {
    {"10", true},    {"+10", true},  {"10.", true},       {"10.0", true},  {"010", true},
    {"1e1", true},   {"1E+1", true}, {"100e-1", true},    {".1e2", true},  {"9.5", true},
    {"0x10", false}, {"0xA", false}, {" 10", false},      {"10 ", false},  {"\t10", false},
    {"1e", false},   {"e1", false},  {".", false},        {"+", false},    {"", false},
    {"inf", false},  {"nan", false}, {"infinity", false}, {"10f", false},  {"1e1.5", false},
    {"--10", false}, {"1_0", false}, {"0x1p3", false},    {"10e+", false}, {"1.0.0", false},
};

bool solve_word(const std::string& t) {
    DesignArgs a = startup_design_args();
    std::string error;
    return parse_design_words({"Tf=" + t}, a, error);
}

bool sweep(const std::string& arg) {
    study::Grid g;
    std::string error;
    return g.parse({arg}, error);
}

bool feed(const std::string& spec) {
    feeds::FeedChoice c;
    std::string error;
    return parse_feed_choice(spec, FeedOffset{}, c, error);
}

bool feed_offset(const std::string& t) {
    FeedOffset o;
    std::string error;
    return parse_feed_offset(t, o, error);
}

bool cut_field(const std::string& t) {
    exchange::CutError error;
    return exchange::parse_cuts("t\n0 1 1 0 3 1 2\n" + t + " 0 0 0\n", error).has_value();
}

} // namespace

TEST(NumberParity, EveryUseAcceptsAndRefusesTheSameTexts) {
    for (const Text& c : texts) {
        const std::string t = c.text;
        const std::string what = "'" + t + "'";
        EXPECT_EQ(is_decimal(t), c.decimal) << what;
        EXPECT_EQ(solve_word(t), c.decimal) << what << " as a --solve word";
        EXPECT_EQ(sweep("Tf=" + t), c.decimal) << what << " as a sweep's fixed value";
        EXPECT_EQ(sweep("Tf=" + t + ":12:1"), c.decimal) << what << " as a range's FROM";
        EXPECT_EQ(sweep("Tf=6:" + t + ":2"), c.decimal) << what << " as a range's TO";
        EXPECT_EQ(sweep("Tf=6:14:" + t), c.decimal) << what << " as a range's STEP";
        EXPECT_EQ(sweep("Tf=" + t + ",12"), c.decimal) << what << " in a sweep's list";
        EXPECT_EQ(sweep("scale=" + t), c.decimal) << what << " as a scale";
        EXPECT_EQ(feed("gauss:" + t + "@14"), c.decimal) << what << " as a --feed taper";
        EXPECT_EQ(feed("gauss:10@" + t), c.decimal) << what << " as a --feed angle";
        EXPECT_EQ(feed("cos:E=" + t + ",H=10"), c.decimal) << what << " as a --feed exponent";
        EXPECT_EQ(feed_offset(t), c.decimal) << what << " as --feed-offset";
        if (t.find_first_of(" \t") == std::string::npos && !t.empty()) {
            EXPECT_EQ(cut_field(t), c.decimal) << what << " in a .cut file";
        }
    }
}

// The range bounds read hexadecimal and a leading space as numbers before.
TEST(NumberParity, RangeBoundsAreDecimalNumbersOnly) {
    for (const char* arg : {"Tf=6:0x10:4", "Tf= 6:8:2", "Tf=0x6:8:2", "Tf=6:8:0x2", "Tf=6,0x10"}) {
        study::Grid g;
        std::string error;
        EXPECT_FALSE(g.parse({arg}, error)) << arg;
        EXPECT_FALSE(error.empty()) << arg;
    }
}

// --cut-theta through the program: refused texts exit 2 before any computation.
TEST(NumberParity, CutThetaTakesTheSameTexts) {
    const std::string cut =
        ::testing::TempDir() + "/number_parity_" + std::to_string(getpid()) + ".cut";
    for (const Text& c : texts) {
        const std::string t = c.text;
        // Accepted texts are run twice only (one computation each is enough to show it).
        if (c.decimal && t != "+10" && t != ".1e2") continue;
        const support::ProgramRun r =
            support::run_program({"--pattern", "--cut", cut, "--cut-theta", "0:2:" + t});
        EXPECT_EQ(r.status, c.decimal ? 0 : 2) << "'" << t << "': " << r.err;
    }
    std::remove(cut.c_str());
}
