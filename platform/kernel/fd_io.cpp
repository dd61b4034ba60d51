// SPDX-License-Identifier: MIT
// Whole reads and writes on file descriptors (see fd_io.h).
#include "platform/kernel/fd_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// Wraps write, read and pread so that a call interrupted by a signal is simply made again. No
// state is kept between calls: write_all drops from its view what each write took, and
// read_whole_file uses the length of its result as the next file offset. An empty view succeeds
// without any write.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

ssize_t read_some(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t count = read(fd, buffer, size);
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

WholeRead read_whole_file(int fd, size_t limit, std::string& bytes) {
    bytes.clear();
    char block[64 * 1024];
    for (;;) {
        // Since the offset is the count of bytes already kept, a short read or a retry goes on
        // exactly where the last block ended.
        const ssize_t count = pread(fd, block, sizeof block, static_cast<off_t>(bytes.size()));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            bytes.clear();
            return WholeRead::failed;
        }
        if (count == 0) {
            return WholeRead::read;
        }
        bytes.append(block, static_cast<size_t>(count));
        // Tested after appending, so a file of exactly limit bytes passes, while bytes may briefly
        // exceed limit by up to one block.
        if (bytes.size() > limit) {
            bytes.clear();
            return WholeRead::too_long;
        }
    }
}

void sync_directory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}
