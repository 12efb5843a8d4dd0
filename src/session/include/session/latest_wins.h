// A background computation where the latest request wins: one worker thread runs the
// requests one at a time; a request submitted while another waits replaces it, one
// submitted while another runs tells the running one to stop (its work polls
// `abandoned`), and a result whose request is no longer the latest is dropped. The
// owner takes finished results from its own thread, and may wait until nothing is left
// to compute (settle) so that what it shows does not depend on timing.
//
// Where requests come faster than one computation, none would ever finish: the owner's
// `keep_overtaken` may then say that a running request overtaken by a newer one goes on
// to its end and its result is kept (the newer one runs next, and wins in the end).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

template <class Job, class Result> class LatestWins {
  public:
    // The work for one request; returns nothing where it stopped on `abandoned`.
    using Work = std::function<std::optional<Result>(const Job&, const std::function<bool()>&)>;
    // Asked from either thread, under the worker's lock; by default never.
    using KeepOvertaken = std::function<bool()>;

    explicit LatestWins(Work work, KeepOvertaken keep_overtaken = {})
        : work_(std::move(work)), keep_(std::move(keep_overtaken)), thread_([this] { run(); }) {}
    ~LatestWins() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
            dropped_since_ = ++latest_;
        }
        wake_.notify_all();
        thread_.join();
    }
    LatestWins(const LatestWins&) = delete;
    LatestWins& operator=(const LatestWins&) = delete;

    void submit(Job job) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (pending_) ++dropped_;
            pending_.reset();
            if (!keeping()) forget_ready();
            pending_.emplace(std::move(job));
            pending_id_ = ++latest_;
        }
        wake_.notify_all();
    }
    // Forgets the request waiting and the result not taken, and stops the running one.
    void drop() {
        std::lock_guard<std::mutex> lock(m_);
        forget_waiting();
        dropped_since_ = ++latest_; // what runs now is never kept
    }
    // The result of the latest request, once, when it has finished.
    std::optional<Result> take() {
        std::lock_guard<std::mutex> lock(m_);
        std::optional<Result> r = std::move(ready_);
        ready_.reset();
        if (r) ++delivered_;
        return r;
    }
    // Waits until no request waits or runs.
    void settle() {
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [this] { return !pending_ && !running_; });
    }

    // Results taken, and requests that gave none (replaced, stopped, or finished for a
    // request no longer the latest, or not taken before the next one).
    int64_t delivered() const {
        std::lock_guard<std::mutex> lock(m_);
        return delivered_;
    }
    int64_t dropped() const {
        std::lock_guard<std::mutex> lock(m_);
        return dropped_;
    }

  private:
    void forget_waiting() {
        if (pending_) ++dropped_;
        pending_.reset();
        forget_ready();
    }
    void forget_ready() {
        if (ready_) ++dropped_;
        ready_.reset();
    }
    bool keeping() const { return !stop_ && keep_ && keep_(); }

    void run() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_) return;
            Job job = std::move(*pending_);
            pending_.reset();
            const uint64_t id = pending_id_;
            running_ = true;
            lock.unlock();
            const std::function<bool()> abandoned = [this, id] {
                std::lock_guard<std::mutex> l(m_);
                return latest_ != id && (dropped_since_ > id || !keeping());
            };
            std::optional<Result> r = work_(job, abandoned);
            lock.lock();
            running_ = false;
            if (r && (latest_ == id || (dropped_since_ <= id && keeping()))) {
                forget_ready();
                ready_ = std::move(r);
            } else {
                ++dropped_;
            }
            idle_.notify_all();
        }
    }

    Work work_;
    KeepOvertaken keep_;
    mutable std::mutex m_;
    std::condition_variable wake_, idle_;
    std::optional<Job> pending_;
    std::optional<Result> ready_;
    uint64_t latest_ = 0, pending_id_ = 0;
    uint64_t dropped_since_ = 0; // requests before this one were dropped: never kept
    bool running_ = false, stop_ = false;
    int64_t delivered_ = 0, dropped_ = 0;
    std::thread thread_; // last: starts once the rest is made
};
