#include "study/progress.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace study {

std::string progress_line(std::size_t done, std::size_t total, double seconds, int width,
                          double partial) {
    const double work = std::min(double(done) + partial, double(total));
    const double fraction = total > 0 ? work / double(total) : 1.0;
    const int filled = static_cast<int>(fraction * width);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(static_cast<std::size_t>(width), '.');
    const double rate = seconds > 0 ? work / seconds : 0.0;
    char text[160];
    if (rate > 0) {
        const long left = std::lround((double(total) - work) / rate);
        // Below one design a second (the full model's large designs), two digits.
        std::snprintf(text, sizeof text,
                      rate < 1 ? "[%s] %zu/%zu  %.2g designs/s  %ld:%02ld left"
                               : "[%s] %zu/%zu  %.0f designs/s  %ld:%02ld left",
                      bar.c_str(), done, total, rate, left / 60, left % 60);
    } else {
        std::snprintf(text, sizeof text, "[%s] %zu/%zu", bar.c_str(), done, total);
    }
    return text;
}

ProgressBar::ProgressBar(std::FILE* stream, std::size_t total, const std::atomic<std::size_t>& done,
                         const std::atomic<std::size_t>* partial)
    : stream_(stream), total_(total), done_(done), partial_(partial),
      start_(std::chrono::steady_clock::now()) {
    active_ = stream_ && isatty(fileno(stream_));
    if (!active_) return;
    thread_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            draw();
            wake_.wait_for(lock, std::chrono::milliseconds(250));
        }
    });
}

void ProgressBar::draw() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double partial = partial_ ? double(partial_->load()) / 1e6 : 0.0;
    std::fprintf(stream_, "\r%s\033[K",
                 progress_line(done_.load(), total_, seconds, 30, partial).c_str());
    std::fflush(stream_);
}

void ProgressBar::finish() {
    if (!active_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    draw();
    std::fputc('\n', stream_);
    active_ = false;
}

ProgressBar::~ProgressBar() {
    finish();
}

} // namespace study
