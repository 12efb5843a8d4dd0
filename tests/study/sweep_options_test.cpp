// The options the study shares with the program read and fail alike in both: the same
// message for a bad value, the last of a repeated option, --version, what an option needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using support::ProgramRun;

// The message of the first line of standard error, after the command's name.
std::string message(const ProgramRun& r) {
    const std::string first = r.err.substr(0, r.err.find('\n'));
    return first.substr(first.find(": ") + 2);
}

} // namespace

TEST(SweepOptions, ABadOrMissingValueGivesTheProgramsMessage) {
    struct Case {
        std::vector<std::string> program, sweep;
    };
    const Case cases[] = {
        {{"--pattern", "--model", "foo"}, {"--sweep", "--model", "foo"}},
        {{"--pattern", "--model", "Full"}, {"--sweep", "Tf=10", "--model=Full"}},
        {{"--solve", "--feed-offset", "1"}, {"--sweep", "--feed-offset", "1"}},
        {{"--solve", "--feed", "gauss:0x10@14"}, {"--sweep", "--feed", "gauss:0x10@14"}},
    };
    for (const Case& c : cases) {
        const ProgramRun p = support::run_program(c.program);
        const ProgramRun s = support::run_program(c.sweep);
        EXPECT_EQ(p.status, 2) << c.program[1] << ": " << p.err;
        EXPECT_EQ(s.status, 2) << c.sweep[1] << ": " << s.err;
        EXPECT_EQ(message(s), message(p)) << s.err;
    }
}

TEST(SweepOptions, ARepeatedOptionTakesItsLastValue) {
    const ProgramRun s =
        support::run_program({"--sweep", "Tf=10", "--model", "full", "--model", "paraboloid"});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out.find("spill_sub_dB"), std::string::npos) << s.out;
    const ProgramRun f =
        support::run_program({"--sweep", "Tf=10", "--figures", "full", "--figures", "quick"});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.out.find("hpbw_deg"), std::string::npos) << f.out;
}

TEST(SweepOptions, VersionAndHelp) {
    const ProgramRun p = support::run_program({"--version"});
    const ProgramRun s = support::run_program({"--sweep", "--version"});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, p.out);
    const ProgramRun h = support::run_program({"--sweep", "--help"});
    ASSERT_EQ(h.status, 0) << h.err;
    for (const char* part : {"Usage: vortan --sweep", "--designs FILE", "--model M",
                             "eta_diffraction  fraction", "Limits:", "xpol_very_low"})
        EXPECT_NE(h.out.find(part), std::string::npos) << part;
}
