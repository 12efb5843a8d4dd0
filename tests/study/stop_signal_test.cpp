// A study stopped by SIGINT or SIGTERM: its temporary beside --out goes with it, and the
// file it would have replaced stays as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "support/scratch_files.h"

namespace {

// The names in dir that begin with prefix.
int count_named(const std::string& dir, const std::string& prefix) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        n += entry.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

// Starts `vortan --sweep ... --out target` (a long study) and returns its process id.
pid_t start_sweep(const std::string& target) {
    const char* exe = std::getenv("VORTAN_EXE");
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execl(exe, exe, "--sweep", "D=50:300:0.01", "--figures", "full", "--jobs", "1", "--out",
              target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(StopSignal, RemovesTheStudysTemporaryAndKeepsTheOldFile) {
    ASSERT_NE(std::getenv("VORTAN_EXE"), nullptr);
    for (const int signal : {SIGINT, SIGTERM}) {
        char tmpl[] = "/tmp/vortan-stop-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        const std::string target = dir + "/rows.tsv";
        support::write_file(target, "the old rows\n");
        const pid_t pid = start_sweep(target);
        ASSERT_GT(pid, 0);
        // Stopped once its temporary stands beside the target (a few rows written).
        for (int wait = 0; wait < 600 && count_named(dir, "rows.tsv.") == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(count_named(dir, "rows.tsv."), 1) << "no temporary appeared";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(count_named(dir, "rows.tsv."), 0) << support::directory_listing(dir);
        EXPECT_EQ(support::read_file(target), "the old rows\n");
        std::filesystem::remove_all(dir);
    }
}

} // namespace
