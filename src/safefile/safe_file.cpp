// Writing an export file so that a failed write never costs what its name held before.
#include "safefile/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace output {

namespace {

ExportStreamWrapper stream_wrapper = nullptr;

constexpr int max_links = 40; // as the kernel allows in one path

int current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<int>(mask);
}

} // namespace

void set_export_stream_wrapper(ExportStreamWrapper wrapper) {
    stream_wrapper = wrapper;
}

int resolve_links(const std::string& name, std::string& target) {
    if (name.empty()) return ENOENT; // as open(2) judges an empty name
    std::string path = name;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            break; // a new name
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (links == max_links) return ELOOP;
        std::vector<char> buf(st.st_size > 0 ? size_t(st.st_size) + 1 : size_t(PATH_MAX));
        const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return errno;
        if (size_t(n) >= buf.size()) return ENAMETOOLONG; // the link grew while read
        const std::string link(buf.data(), size_t(n));
        if (link.empty()) return ENOENT;
        if (link[0] == '/') {
            path = link;
        } else {
            const size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
    }
    target = path;
    return 0;
}

SafeFile::~SafeFile() {
    if (f_) {
        note(ECANCELED);
        discard();
    }
}

bool SafeFile::open(const std::string& name, const char* mode, FifoOpen fifo) {
    discard();
    error_ = 0;
    if (const int e = resolve_links(name, target_)) {
        note(e);
        return false;
    }
    struct stat st {};
    const bool exists = stat(target_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        note(errno);
        return false;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        note(EISDIR);
        return false;
    }
    if (exists && access(target_.c_str(), W_OK) != 0) {
        note(errno);
        return false;
    }

    int fd = -1;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a FIFO: written where it stands. A FIFO opened without waiting
        // is switched back to blocking writes once it has its reader.
        const int nonblock = fifo == FifoOpen::refuse && S_ISFIFO(st.st_mode) ? O_NONBLOCK : 0;
        fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | nonblock);
        if (fd < 0) {
            note(errno);
            return false;
        }
        if (nonblock && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            note(errno);
            ::close(fd);
            return false;
        }
    } else {
        std::string pattern = target_ + ".XXXXXX";
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            note(errno);
            return false;
        }
        temp_ = pattern;
        fd_ = fd;
        if (exists) {
            // The replacement takes the old file's place: its owner where the user may
            // give it (root), and its permission bits.
            if (st.st_uid != geteuid() || st.st_gid != getegid()) {
                [[maybe_unused]] const int ignored = fchown(fd, st.st_uid, st.st_gid);
            }
            fchmod(fd, st.st_mode & 07777);
        } else {
            // What a plain fopen would give, not mkstemp's owner-only permissions.
            fchmod(fd, mode_t(0666 & ~current_umask()));
        }
    }

    f_ = fdopen(fd, mode);
    if (!f_) {
        note(errno);
        ::close(fd);
        fd_ = -1;
        discard();
        return false;
    }
    if (stream_wrapper) {
        f_ = stream_wrapper(f_, name.c_str());
        if (!f_) {
            note(EIO);
            fd_ = -1;
            discard();
            return false;
        }
    }
    return true;
}

void SafeFile::write(const void* data, std::size_t n) {
    if (ok() && std::fwrite(data, 1, n, f_) != n) fail();
}

void SafeFile::fail() {
    note(errno != 0 ? errno : EIO);
}

void SafeFile::note(int err) {
    if (error_ == 0) error_ = err != 0 ? err : EIO;
}

bool SafeFile::commit() {
    if (!f_) {
        note(EBADF);
        return false;
    }
    errno = 0;
    if (std::fflush(f_) != 0) fail();
    if (std::ferror(f_)) note(errno);
    // The data is on the disk before the name points at it.
    if (ok() && fd_ >= 0 && fsync(fd_) != 0) fail();
    errno = 0;
    if (std::fclose(f_) != 0) fail();
    f_ = nullptr;
    fd_ = -1;
    if (ok() && !temp_.empty()) {
        if (std::rename(temp_.c_str(), target_.c_str()) != 0)
            fail();
        else
            temp_.clear();
    }
    discard();
    return ok();
}

void SafeFile::discard() {
    if (f_) {
        std::fclose(f_);
        f_ = nullptr;
    }
    fd_ = -1;
    // Only the temporary is ever removed: what stood under the name before stays.
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
}

} // namespace output
