// The program of the sanitizer build draws its plots with the leak checker on: the font
// library's caches are suppressed in the program itself, not only in the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/program_run.h"

namespace {

TEST(SanitizerBuild, PlotsExitZeroWithTheLeakCheckerOn) {
    const std::string dir = ::testing::TempDir() + "/plots_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"--sweep", "Tf=6:8:1", "--plot", dir + "/study.png", "--x", "Tf", "--y", "eff_pct"},
        {"--pattern", "--plot", dir + "/cut.png"},
    };
    for (const auto& args : commands) {
        const support::ProgramRun r =
            support::run_program(args, support::Stdout::file, nullptr, support::LeakCheck::on);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Suppressions used"), std::string::npos) << r.err;
    }
    ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

} // namespace
