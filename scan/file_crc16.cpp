// SPDX-License-Identifier: MIT
// file_crc16 and FileCrc16Reader: the CRC-16 of a file's content, read in blocks of at most 65,535
// bytes.
#include "scan/file_crc16.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kernel/open_beneath.h"
#include "scan/crc16.h"
#include "scan/file_crc16_io.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"

namespace {

// Files up to this length are read in one block of their own size; longer ones in blocks of the
// largest size, which fits a 16-bit count.
constexpr off_t whole_file_length = 64000;
constexpr size_t largest_buffer = 65535;

size_t read_buffer_size(off_t file_length) {
    if (file_length > whole_file_length) {
        return largest_buffer;
    }
    return static_cast<size_t>(std::max<off_t>(file_length, 1));
}

// Read-only, without updating the access time where the kernel allows that (it refuses O_NOATIME
// with EPERM on files the caller does not own), and without waiting: opening a FIFO or a terminal
// must not block the scan before the file type can be checked.
constexpr int scan_flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int open_for_scan(const char* path, const FileIo& io) {
    const int fd = io.open(path, scan_flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM) {
        return fd;
    }
    return io.open(path, scan_flags);
}

// The same below a directory, never through a link (open_beneath adds O_NOFOLLOW).
int open_beneath_for_scan(int directory, unsigned long long device, const char* name) {
    const int fd = open_beneath(directory, device, name, scan_flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM) {
        return fd;
    }
    return open_beneath(directory, device, name, scan_flags);
}

// True when the file's first byte can be read without waiting for the disk (RWF_NOWAIT), or the
// file is empty. A file whose start is cached is taken to be cached whole, as after an earlier
// scan: asking for it again would only cost the kernel a walk over its cached pages. A kernel or
// file system without RWF_NOWAIT gives an error, so the file is asked for.
bool starts_in_page_cache(int fd) {
    char byte = 0;
    iovec first{&byte, 1};
    return preadv2(fd, &first, 1, 0, RWF_NOWAIT) >= 0;
}

struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

FileCrc16Reader::FileCrc16Reader() : FileCrc16Reader(system_file_io()) {}

FileCrc16Reader::FileCrc16Reader(const FileIo& io) : io_(std::make_unique<const FileIo>(io)) {}

FileCrc16Reader::~FileCrc16Reader() {
    drop_hints();
}

void FileCrc16Reader::hint(const char* path) {
    if (path == nullptr || hinted_.size() >= max_hinted) {
        return;
    }
    const int fd = open_for_scan(path, *io_);
    if (fd >= 0) {
        keep_hint(path, fd, nullptr);
    }
}

void FileCrc16Reader::hint_at(int directory, unsigned long long device, const char* name) {
    if (name == nullptr || hinted_.size() >= max_hinted) {
        return;
    }
    const int fd = open_beneath_for_scan(directory, device, name);
    if (fd >= 0) {
        keep_hint(name, fd, &device);
    }
}

void FileCrc16Reader::keep_hint(const char* path, int fd, const unsigned long long* device) {
    // Nothing but a regular file of the file system asked for is touched, not even for a byte.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        (device != nullptr && status.st_dev != *device)) {
        ::close(fd);
        return;
    }
    if (!starts_in_page_cache(fd)) {
        // Advice only: a kernel that ignores it reads the file when it is read.
        posix_fadvise(fd, 0, hinted_bytes, POSIX_FADV_WILLNEED);
    }
    hinted_.push_back({path, fd});
}

void FileCrc16Reader::drop_hints() {
    for (const Hinted& hinted : hinted_) {
        ::close(hinted.fd);
    }
    hinted_.clear();
}

int FileCrc16Reader::take_hinted(const char* path) {
    const auto found = std::find_if(hinted_.begin(), hinted_.end(), [path](const Hinted& hinted) {
        return std::strcmp(hinted.path.c_str(), path) == 0;
    });
    if (found == hinted_.end()) {
        return -1;
    }
    const int fd = found->fd;
    for (auto it = hinted_.begin(); it != found; ++it) {
        ::close(it->fd);
    }
    hinted_.erase(hinted_.begin(), found + 1);
    return fd;
}

uint16_t FileCrc16Reader::read(const char* path, uint16_t& crc, const unsigned long long* device) {
    if (path == nullptr) {
        return FILE_CRC16_OPEN_FAILED;
    }
    const int hinted = hinted_.empty() ? -1 : take_hinted(path);
    return read_open(hinted >= 0 ? hinted : open_for_scan(path, *io_), crc, device,
                     FILE_CRC16_OPEN_FAILED);
}

uint16_t FileCrc16Reader::read_at(int directory, unsigned long long device, const char* name,
                                  uint16_t& crc) {
    if (name == nullptr) {
        return FILE_CRC16_OPEN_FAILED;
    }
    const int hinted = hinted_.empty() ? -1 : take_hinted(name);
    const int fd = hinted >= 0 ? hinted : open_beneath_for_scan(directory, device, name);
    if (fd < 0) {
        // A link in the name's place, or a file of another file system bound over it.
        return errno == ELOOP   ? FILE_CRC16_CHANGED
               : errno == EXDEV ? FILE_CRC16_ELSEWHERE
                                : FILE_CRC16_OPEN_FAILED;
    }
    return read_open(fd, crc, &device, FILE_CRC16_CHANGED);
}

uint16_t FileCrc16Reader::read_open(int fd, uint16_t& crc, const unsigned long long* device,
                                    uint16_t not_regular) {
    const OpenFile file{fd};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        return FILE_CRC16_OPEN_FAILED;
    }
    if (!S_ISREG(status.st_mode)) {
        return not_regular;
    }
    if (device != nullptr && status.st_dev != *device) {
        return FILE_CRC16_ELSEWHERE;
    }
    if (const size_t wanted = read_buffer_size(status.st_size); size_ < wanted) {
        ReadBuffer larger = io_->allocate(wanted);
        if (larger.size > size_) {
            buffer_ = std::move(larger.bytes);
            size_ = larger.size;
        }
    }
    if (size_ == 0) {
        return FILE_CRC16_READ_FAILED;
    }
    if (status.st_size > static_cast<off_t>(size_)) {
        // Advice only: a kernel that ignores it reads the same bytes with its usual read-ahead.
        posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    // Reads stop at the length the file had when it was opened, so a file that grows meanwhile
    // cannot keep the loop going; one that shrinks ends it with a read of nothing.
    for (off_t remaining = status.st_size; remaining > 0;) {
        if (scan_active.load() == 0) {
            return FILE_CRC16_DONE;
        }
        const size_t wanted = static_cast<size_t>(std::min<off_t>(remaining, size_));
        const ssize_t got = io_->read(file.fd, buffer_.get(), wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return FILE_CRC16_READ_FAILED;
        }
        crc = crc16_update(crc, buffer_.get(), static_cast<size_t>(got));
        scan_tally.bytes.fetch_add(got, std::memory_order_relaxed);
        remaining -= got;
    }
    return FILE_CRC16_DONE;
}

uint16_t file_crc16_with(const char* path, uint16_t& crc, const FileIo& io) {
    return FileCrc16Reader(io).read(path, crc);
}

uint16_t file_crc16(const char* path, uint16_t& crc) {
    return FileCrc16Reader().read(path, crc);
}
