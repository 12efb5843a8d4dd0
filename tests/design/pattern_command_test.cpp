#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/design_state.h"
#include "design/pattern_commands.h"
#include "support/command_run.h"

namespace {

CommandRun pattern(const char* command, const std::vector<std::string>& words,
                   const std::string& table = "") {
    const PatternKind which =
        std::string(command) == "--pattern" ? PatternKind::full_cut : PatternKind::boresight;
    return run_command([which](const DesignArgs& a, std::FILE* out,
                               std::FILE* err) { return pattern_main(which, a, out, err); },
                       words, false, table);
}

class PatternCommand : public ::testing::Test {
  protected:
    void SetUp() override { reset_design_state(); }
    void TearDown() override { reset_design_state(); }
};

} // namespace

// The figure lines of the full cut and of the boresight value, as the gain display
// writes them, and the pattern table beside them.
TEST_F(PatternCommand, PatternCommands) {
    const CommandRun full = pattern("--pattern", {}, "-");
    ASSERT_EQ(full.status, 0) << full.err;
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = full.out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(full.out.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 3u + 2u + 101u);
    double gain = 0, efficiency = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "Gain=%lf  dBi,  Eff=%lf %%", &gain, &efficiency), 2);
    // A 100-wavelength aperture: 49.94 dBi uniform; a 10 dB taper keeps most of it.
    EXPECT_GT(gain, 47.0);
    EXPECT_LT(gain, 49.94);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), " %");
    EXPECT_EQ(lines[1].rfind("HPBW=", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("SLL =", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "Angle (deg)\t\tCo-pol Gain (dB)\tCross-pol Gain (dB)");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5].rfind("-3.0000\t\t\t", 0), 0u) << lines[5];
    EXPECT_EQ(lines[105].rfind("3.0000\t\t\t", 0), 0u) << lines[105];

    const CommandRun quick = pattern("--boresight", {"Cassegrain"});
    ASSERT_EQ(quick.status, 0) << quick.err;
    EXPECT_EQ(quick.out.rfind("Gain=", 0), 0u);
    EXPECT_NE(quick.out.find("\nSpillover Loss ="), std::string::npos);
    EXPECT_EQ(std::count(quick.out.begin(), quick.out.end(), '\n'), 2);
}

TEST_F(PatternCommand, PatternCommandErrors) {
    const CommandRun refused = pattern("--pattern", {"D=3"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind("vortan: design refused: Why do you want to have an antenna "
                                "this big? (D=3 ",
                                0),
              0u)
        << refused.err;
    const CommandRun unwritable = pattern("--pattern", {}, "/nonexistent/x.dat");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("/nonexistent/x.dat"), std::string::npos);
}
