// A one-line progress bar on a terminal: designs done / total, rate, time left.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace study {

// The bar's text for `done` of `total` designs after `seconds`, `width` characters of bar;
// `partial` designs' worth more of work done in the designs still running fills the bar
// and counts in the rate.
std::string progress_line(std::size_t done, std::size_t total, double seconds, int width = 30,
                          double partial = 0);

// Redraws the bar a few times a second from its own thread (which sleeps in between)
// while the study runs; draws nothing unless the stream is a terminal.
class ProgressBar {
  public:
    // partial, when given, counts millionths of a design done in the designs still running.
    ProgressBar(std::FILE* stream, std::size_t total, const std::atomic<std::size_t>& done,
                const std::atomic<std::size_t>* partial = nullptr);
    ~ProgressBar();
    void finish(); // draws the final state and ends the line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

  private:
    void draw();
    std::FILE* stream_;
    std::size_t total_;
    const std::atomic<std::size_t>& done_;
    const std::atomic<std::size_t>* partial_;
    std::chrono::steady_clock::time_point start_;
    bool active_ = false;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

} // namespace study
