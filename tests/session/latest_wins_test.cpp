// The background computation of the live mode: the latest request wins. A fake model
// stands for the full model: each request blocks until the test lets it go, so that the
// order of events is fixed without any timing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "session/latest_wins.h"

namespace {

// The fake model: records the requests it started; each waits for the gate to open or
// for a poke, then gives ten times its request unless it was told to stop (where it
// heeds that).
struct FakeModel {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> started;
    bool open = false;
    int pokes = 0;
    bool heeds_stop = true;

    std::optional<int> operator()(int job, const std::function<bool()>& abandoned) {
        std::unique_lock<std::mutex> lock(m);
        started.push_back(job);
        const int seen = pokes;
        cv.notify_all();
        cv.wait(lock, [&] { return open || pokes > seen; });
        if (heeds_stop && abandoned()) return std::nullopt;
        return job * 10;
    }
    void wait_started(std::size_t n) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return started.size() >= n; });
    }
    void poke() {
        std::lock_guard<std::mutex> lock(m);
        ++pokes;
        cv.notify_all();
    }
    void let_go() {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        cv.notify_all();
    }
};

using Worker = LatestWins<int, int>;

Worker::Work work_of(FakeModel& f) {
    return
        [&f](const int& job, const std::function<bool()>& abandoned) { return f(job, abandoned); };
}

TEST(LatestWins, ANewerPositionStopsTheRunningOneAndReplacesTheWaitingOne) {
    FakeModel model;
    Worker w(work_of(model));
    w.submit(1);
    model.wait_started(1);
    w.submit(2); // waits, then is replaced by 3 before it starts
    w.submit(3);
    model.poke(); // 1 looks again: a newer position came, it stops
    model.wait_started(2);
    model.let_go();
    w.settle();
    EXPECT_EQ(w.take(), std::optional<int>(30));
    EXPECT_EQ(w.take(), std::nullopt) << "a result is delivered once";
    EXPECT_EQ(model.started, (std::vector<int>{1, 3}));
    EXPECT_EQ(w.delivered(), 1);
    EXPECT_EQ(w.dropped(), 2);
}

TEST(LatestWins, AResultForAPositionAlreadyLeftIsDropped) {
    FakeModel model;
    model.heeds_stop = false; // a model that finishes whatever it is told
    Worker w(work_of(model));
    w.submit(1);
    model.wait_started(1);
    w.submit(2);
    model.let_go();
    w.settle();
    EXPECT_EQ(w.take(), std::optional<int>(20));
    EXPECT_EQ(model.started, (std::vector<int>{1, 2}));
    EXPECT_EQ(w.delivered(), 1);
    EXPECT_EQ(w.dropped(), 1);
}

TEST(LatestWins, DropForgetsTheResultNotTakenAndANewRequestReplacesIt) {
    FakeModel model;
    model.let_go();
    Worker w(work_of(model));
    w.submit(1);
    w.settle();
    w.drop();
    EXPECT_EQ(w.take(), std::nullopt);
    w.submit(2);
    w.settle();
    w.submit(3); // 2's result, not taken, is of a position left
    w.settle();
    EXPECT_EQ(w.take(), std::optional<int>(30));
    EXPECT_EQ(w.delivered(), 1);
    EXPECT_EQ(w.dropped(), 2);
}

// Where the owner keeps overtaken requests (no picture has come for a while), the running
// one goes on and is delivered; the newer one runs next and is delivered after it.
TEST(LatestWins, AnOvertakenRequestGoesOnWhereTheOwnerKeepsIt) {
    FakeModel model;
    Worker w(work_of(model), [] { return true; });
    w.submit(1);
    model.wait_started(1);
    w.submit(2);
    model.poke(); // 1 looks again: overtaken, but kept
    model.wait_started(2);
    EXPECT_EQ(w.take(), std::optional<int>(10));
    model.let_go();
    w.settle();
    EXPECT_EQ(w.take(), std::optional<int>(20));
    EXPECT_EQ(w.delivered(), 2);
    EXPECT_EQ(w.dropped(), 0);
}

// drop() stops the running request even where overtaken ones are kept.
TEST(LatestWins, DropStopsTheRunningRequestWhateverTheOwnerKeeps) {
    FakeModel model;
    Worker w(work_of(model), [] { return true; });
    w.submit(1);
    model.wait_started(1);
    w.drop();
    model.poke();
    w.settle();
    EXPECT_EQ(w.take(), std::nullopt);
    EXPECT_EQ(w.dropped(), 1);
}

TEST(LatestWins, SettleReturnsAtOnceWithNothingToDo) {
    FakeModel model;
    Worker w(work_of(model));
    w.settle();
    EXPECT_EQ(w.take(), std::nullopt);
    EXPECT_EQ(w.delivered() + w.dropped(), 0);
}

} // namespace
