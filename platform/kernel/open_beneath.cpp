// SPDX-License-Identifier: MIT
// Opening below a directory descriptor without leaving it (see open_beneath.h).
#include "platform/kernel/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

namespace {

std::atomic<bool> openat2_available{true};

constexpr __u64 beneath_resolve =
    RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;

// Flags of a directory a path goes through: nothing is read from it, it only leads on.
constexpr int passage_flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A descriptor that closes itself; -1 for none.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            const int saved = errno;
            ::close(fd_);
            errno = saved;
        }
        fd_ = fd;
    }

  private:
    int fd_;
};

// openat2 with the resolve flags; -1 with errno (ENOSYS where the kernel has no openat2).
int openat2_beneath(int directory, const std::string& path, int flags) {
    open_how how{};
    how.flags = static_cast<__u64>(flags);
    how.resolve = beneath_resolve;
    return static_cast<int>(syscall(SYS_openat2, directory, path.c_str(), &how, sizeof how));
}

// One component with openat: never a link, and on device. -1 with errno otherwise.
int openat_one(int directory, dev_t device, const std::string& name, int flags) {
    if (name == "..") {
        errno = EINVAL;
        return -1;
    }
    Descriptor opened(::openat(directory, name.c_str(), flags));
    struct stat status {};
    if (opened.get() < 0) {
        // O_DIRECTORY | O_NOFOLLOW on a link says ENOTDIR: a link is a link, as openat2 says.
        const int error = errno;
        const bool link = error == ENOTDIR &&
                          ::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(status.st_mode);
        errno = link ? ELOOP : error;
        return -1;
    }
    if (::fstat(opened.get(), &status) != 0) {
        return -1;
    }
    if (status.st_dev != device) {
        errno = EXDEV;
        return -1;
    }
    return opened.release();
}

// The end of the next step of relative from begin: the whole rest when openat2 takes it in one
// call, else as many whole components as fit one call (with openat2) or one component.
size_t step_end(std::string_view relative, size_t begin, bool whole_paths) {
    const size_t next = std::min(relative.find('/', begin), relative.size());
    if (!whole_paths) {
        return next;
    }
    size_t end = next;
    while (end < relative.size()) {
        const size_t after = std::min(relative.find('/', end + 1), relative.size());
        if (after - begin >= PATH_MAX) {
            break;
        }
        end = after;
    }
    return end;
}

}  // namespace

bool open_beneath_uses_openat2() {
    return openat2_available.load();
}

void set_open_beneath_uses_openat2(bool use) {
    openat2_available.store(use);
}

int open_beneath(int directory, dev_t device, std::string_view relative, int flags) {
    flags |= O_NOFOLLOW | O_CLOEXEC;
    if (relative.empty() || relative.front() == '/') {
        errno = ENOENT;
        return -1;
    }
    Descriptor current;  // the directory reached so far; -1 while it is directory itself
    size_t begin = 0;
    while (true) {
        const int from = current.get() >= 0 ? current.get() : directory;
        const bool whole_paths = openat2_available.load();
        const size_t end = step_end(relative, begin, whole_paths);
        const bool last = end == relative.size();
        const std::string step(relative.substr(begin, end - begin));
        int opened = -1;
        if (whole_paths) {
            opened = openat2_beneath(from, step, last ? flags : passage_flags);
            if (opened < 0 && errno == ENOSYS) {
                openat2_available.store(false);  // the same step again, one component
                continue;
            }
        } else {
            opened = openat_one(from, device, step, last ? flags : passage_flags);
        }
        if (opened < 0 || last) {
            return opened;
        }
        current.reset(opened);
        begin = end + 1;
    }
}
