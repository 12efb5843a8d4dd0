// The stop signals' handler: temporaries removed on a signal that ends the program, and a
// stop hook that takes the signal instead (a computation that stops on its own).
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "safefile/safe_file.h"
#include "safefile/stop_signals.h"
#include "support/scratch_files.h"

namespace {

volatile std::sig_atomic_t stop_asked = 0;

bool take_the_signal(int) {
    stop_asked = 1;
    return true;
}

// Runs body in a child process: its wait status.
template <typename Body> int in_child(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(StopSignals, EndTheProgramWithoutItsTemporariesOrTakeTheSignalThroughTheHook) {
    char tmpl[] = "/tmp/vortan-signals-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string target = dir + "/out.txt";
    support::write_file(target, "old");

    // No hook: the temporary goes, the process ends by the signal, the old file stays.
    int status = in_child([&] {
        safefile::SafeFile f;
        if (!f.open(target, "w")) return 1;
        f.write("new", 3);
        std::raise(SIGTERM);
        return 2; // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(support::directory_listing(dir), "out.txt");
    EXPECT_EQ(support::read_file(target), "old");

    // A hook that takes the signal: the program goes on and finishes its file.
    status = in_child([&] {
        safefile::set_stop_hook(take_the_signal);
        safefile::SafeFile f;
        if (!f.open(target, "w")) return 1;
        f.write("new", 3);
        std::raise(SIGINT);
        return stop_asked && f.commit() ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(support::directory_listing(dir), "out.txt");
    EXPECT_EQ(support::read_file(target), "new");
    std::filesystem::remove_all(dir);
}

} // namespace
