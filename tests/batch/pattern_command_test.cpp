#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/pattern_commands.h"
#include "state/design_state.h"
#include "support/command_run.h"
#include "support/program_state.h"
#include "support/scratch_files.h"

namespace {

// `--table FILE` among the words is taken as the command line takes it.
CommandRun pattern(const char* command, std::vector<std::string> words, std::string table = "") {
    const PatternKind which =
        std::string(command) == "--pattern" ? PatternKind::full_cut : PatternKind::boresight;
    const auto at = std::find(words.begin(), words.end(), "--table");
    if (at != words.end() && at + 1 != words.end()) {
        table = *(at + 1);
        words.erase(at, at + 2);
    }
    return run_command([which](const DesignArgs& a, std::FILE* out,
                               std::FILE* err) { return pattern_main(which, a, out, err); },
                       words, false, table);
}

class PatternCommand : public ::testing::Test {
  protected:
    void SetUp() override { support::reset_program_state(); }
    void TearDown() override { support::reset_program_state(); }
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
    ASSERT_EQ(lines.size(), 4u + 2u + 101u);
    double gain = 0, efficiency = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "Gain=%lf  dBi,  Eff=%lf %%", &gain, &efficiency), 2);
    // A 100-wavelength aperture: 49.94 dBi uniform; a 10 dB taper keeps most of it.
    EXPECT_GT(gain, 47.0);
    EXPECT_LT(gain, 49.94);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), " %");
    EXPECT_EQ(lines[1].rfind("HPBW=", 0), 0u) << lines[1];
    // The start-up design's side lobe lies 24.52 dB below its peak; its cross-polar peak is
    // very low, as its figure line says.
    EXPECT_EQ(lines[2], "SLL =24.52  dBi,  Cx Pk very low");
    EXPECT_EQ(lines[3], "SLL rel=-24.52 dB,  Cx Pk rel very low");
    EXPECT_EQ(lines[4], "Angle (deg)\t\tCo-pol Gain (dB)\tCross-pol Gain (dB)");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6].rfind("-3.0000\t\t\t", 0), 0u) << lines[6];
    EXPECT_EQ(lines[106].rfind("3.0000\t\t\t", 0), 0u) << lines[106];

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

namespace {

using support::read_file;
using support::write_file;

// The table as `--table -` writes it: everything after the four figure lines.
std::string reference_table() {
    const CommandRun run = pattern("--pattern", {"--table", "-"});
    size_t at = 0;
    for (int line = 0; line < 4; ++line)
        at = run.out.find('\n', at) + 1;
    return run.out.substr(at);
}

} // namespace

// A table file is replaced whole through any links to it, which stay; a relative link
// target is taken from the link's own directory, a dangling one names the file to make.
TEST_F(PatternCommand, TableThroughALinkReplacesItsTarget) {
    const support::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string table = reference_table();
    ASSERT_EQ(mkdir((dir / "tables").c_str(), 0755), 0);
    write_file(dir / "tables/cut.dat", "old table");
    ASSERT_EQ(chmod((dir / "tables/cut.dat").c_str(), 0640), 0);
    ASSERT_EQ(symlink("tables/cut.dat", (dir / "cut.dat").c_str()), 0);
    ASSERT_EQ(symlink("tables/new.dat", (dir / "new.dat").c_str()), 0);

    for (const char* name : {"cut.dat", "new.dat"}) {
        const CommandRun run = pattern("--pattern", {"--table", dir / name});
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(support::is_symlink(dir / name)) << name;
    }
    EXPECT_EQ(read_file(dir / "tables/cut.dat"), table);
    EXPECT_EQ(read_file(dir / "tables/new.dat"), table);
    EXPECT_EQ(support::permission_bits(dir / "tables/cut.dat"), 0640u);
    EXPECT_EQ(support::directory_listing(dir / "tables"), "cut.dat new.dat") << "no temporary";
}

// A FIFO is written where it stands, and stays one.
TEST_F(PatternCommand, TableIntoAFifo) {
    const support::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string table = reference_table();
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Held open for reading (and writing, so that the open does not wait) by the test;
    // the pipe's buffer holds the whole table.
    const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const CommandRun run = pattern("--pattern", {"--table", fifo});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        got.append(buf, size_t(n));
    close(fd);
    EXPECT_EQ(got, table);
    EXPECT_TRUE(support::is_fifo(fifo));
}

// A table that cannot be written says why, exits 1, and leaves what stood under the name.
TEST_F(PatternCommand, TableOnAFullDeviceKeepsTheNode) {
    const support::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    const CommandRun folder = pattern("--pattern", {"--table", dir / "folder"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "vortan: cannot create " + dir / "folder" + ": Is a directory\n");

    if (!support::make_full_device(dir / "full"))
        GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
    ASSERT_EQ(symlink("full", (dir / "link").c_str()), 0);
    for (const char* name : {"full", "link"}) {
        const std::string path = dir / name;
        const CommandRun run = pattern("--pattern", {"--table", path});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.err, "vortan: cannot write " + path + ": No space left on device\n");
    }
    EXPECT_TRUE(support::is_char_device(dir / "full"));
    EXPECT_TRUE(support::is_symlink(dir / "link"));
}

// On a real file system with no room for the new table, the old one keeps its contents.
TEST_F(PatternCommand, TableOnAFullFileSystemKeepsTheOldOne) {
    const support::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const support::SmallFileSystem fs(64 * 1024, dir.path());
    if (!fs.mounted()) GTEST_SKIP() << fs.why();
    write_file(fs / "cut.dat", "old table");
    ASSERT_TRUE(fs.fill("filler"));
    const CommandRun full = pattern("--pattern", {"--table", fs / "cut.dat"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "vortan: cannot write " + fs / "cut.dat" + ": No space left on device\n");
    EXPECT_EQ(read_file(fs / "cut.dat"), "old table");
    EXPECT_EQ(support::directory_listing(fs.path()), "cut.dat filler");
}
