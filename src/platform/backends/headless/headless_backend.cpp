#include "platform/backends/headless/headless_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "numeric/message_text.h"
#include "platform/backends/headless/replay_script.h"
#include "platform/bmp4.h"
#include "platform/platform.h"

namespace platform::backends::headless {

namespace {

// Requests in a row that may pass while a mouse event stays unseen, before the script
// goes on without it; the program is then plainly not asking the mouse.
constexpr int kStallLimit = 1000;

class ReplayBackend final : public Backend {
  public:
    ReplayBackend(std::string name, std::vector<ReplayStep> steps)
        : name_(std::move(name)), steps_(std::move(steps)) {}

    bool open(std::string&) override { return true; }
    void close() override {}
    void present(const Framebuffer&, const CursorState&) override {}
    void bell() override {}
    void attention() override { ++attention_requests_; }
    int attention_requests() const { return attention_requests_; }
    void warp_pointer(int x, int y) override { pointer_.warps.push_back({x, y}); }
    void confine_pointer(const PointerConfinement& c) override {
        pointer_.confinements.push_back(c);
    }
    const PointerRecord& pointer() const { return pointer_; }

    void pump(InputSink& sink, int) override {
        if (ended_) return;
        if (!sink.all_read() && sink.request() != InputRequest::key_read &&
            ++stalled_ < kStallLimit)
            return;
        stalled_ = 0;
        while (next_ < steps_.size()) {
            const ReplayStep& s = steps_[next_];
            if (waited_ == 0 && settles(s.kind)) {
                if (const SettleHook hook = settle_hook()) hook();
            }
            switch (s.kind) {
            case ReplayStep::Kind::wait:
                if (waited_ < s.count) {
                    ++waited_;
                    return;
                }
                waited_ = 0;
                ++next_;
                break;
            case ReplayStep::Kind::snap:
            case ReplayStep::Kind::state: {
                std::string message;
                if (!(s.kind == ReplayStep::Kind::snap ? snap(s, message) : state(s, message))) {
                    end(sink, message);
                    return;
                }
                ++next_;
                break;
            }
            default:
                deliver(sink, s);
                ++next_;
                return;
            }
        }
        end(sink, "replay ended before the program quit");
    }

  private:
    static bool settles(ReplayStep::Kind k) {
        return k == ReplayStep::Kind::wait || k == ReplayStep::Kind::snap ||
               k == ReplayStep::Kind::state;
    }

    static void deliver(InputSink& sink, const ReplayStep& s) {
        switch (s.kind) {
        case ReplayStep::Kind::keys:
            for (uint8_t k : s.keys)
                sink.key(k);
            break;
        case ReplayStep::Kind::mouse_move:
            sink.mouse_move(s.x, s.y);
            break;
        case ReplayStep::Kind::button:
            sink.mouse_button(s.button, s.down);
            break;
        default:
            break;
        }
    }

    std::string where(const ReplayStep& s) const {
        return name_ + ":" + std::to_string(s.line) + ": ";
    }

    bool snap(const ReplayStep& s, std::string& message) const {
        std::FILE* f = std::fopen(s.file.c_str(), "wb");
        bool ok = f != nullptr && bmp4_write(f, screen_palette, framebuffer().pixels);
        const int err = errno;
        if (f != nullptr && std::fclose(f) != 0) ok = false;
        if (!ok) message = where(s) + "cannot write " + s.file + ": " + std::strerror(err);
        return ok;
    }

    bool state(const ReplayStep& s, std::string& message) const {
        const StateWriter writer = state_writer();
        if (writer == nullptr) {
            message = where(s) + "no design state to write";
            return false;
        }
        std::FILE* f = std::fopen(s.file.c_str(), "w");
        if (f == nullptr) {
            message = where(s) + "cannot write " + s.file + ": " + std::strerror(errno);
            return false;
        }
        writer(f);
        const bool ok = std::ferror(f) == 0;
        if (std::fclose(f) != 0 || !ok) {
            message = where(s) + "cannot write " + s.file;
            return false;
        }
        return true;
    }

    void end(InputSink& sink, const std::string& message) {
        ended_ = true;
        sink.end_of_script(escaped_for_message(message), 3);
    }

    std::string name_;
    std::vector<ReplayStep> steps_;
    size_t next_ = 0;
    int waited_ = 0;
    int stalled_ = 0;
    bool ended_ = false;
    PointerRecord pointer_;
    int attention_requests_ = 0;
};

} // namespace

const PointerRecord* pointer_record(const Backend* backend) {
    const auto* replay = dynamic_cast<const ReplayBackend*>(backend);
    return replay != nullptr ? &replay->pointer() : nullptr;
}

int attention_requests(const Backend* backend) {
    const auto* replay = dynamic_cast<const ReplayBackend*>(backend);
    return replay != nullptr ? replay->attention_requests() : 0;
}

std::unique_ptr<Backend> make_replay_backend_from_text(const std::string& text,
                                                       const std::string& name,
                                                       std::string& error) {
    std::vector<ReplayStep> steps;
    if (!parse_replay_script(text, name, steps, error)) return nullptr;
    return std::make_unique<ReplayBackend>(name, std::move(steps));
}

std::unique_ptr<Backend> make_replay_backend(const std::string& path, std::string& error) {
    // A directory opens for reading on Linux and then fails at the first read.
    const auto refuse = [&](int err) {
        error = escaped_for_message(path) + ": cannot read: " + std::strerror(err);
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return refuse(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return refuse(err);
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return refuse(err);
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return make_replay_backend_from_text(text, path, error);
}

} // namespace platform::backends::headless
