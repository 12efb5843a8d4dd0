#include "study/progress.h"

#include <cmath>
#include <unistd.h>

namespace study {

std::string progress_line(std::size_t done, std::size_t total, double seconds, int width) {
    const double fraction = total > 0 ? double(done) / double(total) : 1.0;
    const int filled = static_cast<int>(fraction * width);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(static_cast<std::size_t>(width), '.');
    const double rate = seconds > 0 ? double(done) / seconds : 0.0;
    char text[160];
    if (rate > 0) {
        const long left = std::lround(double(total - done) / rate);
        std::snprintf(text, sizeof text, "[%s] %zu/%zu  %.0f designs/s  %ld:%02ld left",
                      bar.c_str(), done, total, rate, left / 60, left % 60);
    } else {
        std::snprintf(text, sizeof text, "[%s] %zu/%zu", bar.c_str(), done, total);
    }
    return text;
}

ProgressBar::ProgressBar(std::FILE* stream, std::size_t total, const std::atomic<std::size_t>& done)
    : stream_(stream), total_(total), done_(done), start_(std::chrono::steady_clock::now()) {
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
    std::fprintf(stream_, "\r%s\033[K", progress_line(done_.load(), total_, seconds).c_str());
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
