// A full-model computation run from the command line: SIGINT and SIGTERM become a request
// to stop, read by the progress callback, and the handlers in place before come back.
#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

#include "batch/full_model_run.h"

namespace {

volatile std::sig_atomic_t outer_caught = 0;
extern "C" void outer_handler(int signo) {
    outer_caught = signo;
}

TEST(FullModelRun, ASignalStopsTheComputationAndTheOldHandlersComeBack) {
    struct sigaction outer {};
    outer.sa_handler = outer_handler;
    sigemptyset(&outer.sa_mask);
    struct sigaction saved_int {
    }, saved_term{};
    ASSERT_EQ(sigaction(SIGINT, &outer, &saved_int), 0);
    ASSERT_EQ(sigaction(SIGTERM, &outer, &saved_term), 0);
    for (const int signo : {SIGINT, SIGTERM}) {
        std::FILE* err = std::tmpfile(); // not a terminal: no bar
        {
            FullModelRun run(err, 1.0);
            EXPECT_FALSE(run(0.1));
            EXPECT_EQ(run.signal(), 0);
            std::raise(signo);
            EXPECT_TRUE(run(0.2)) << signo;
            EXPECT_EQ(run.signal(), signo);
        }
        EXPECT_EQ(std::ftell(err), 0) << "a bar on a file that is not a terminal";
        std::fclose(err);
        outer_caught = 0;
        std::raise(signo);
        EXPECT_EQ(outer_caught, signo) << "the handler before was not restored";
    }
    sigaction(SIGINT, &saved_int, nullptr);
    sigaction(SIGTERM, &saved_term, nullptr);
}

} // namespace
