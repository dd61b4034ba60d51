// SPDX-License-Identifier: MIT
// The read-only walk of the benchmarks (floor_run.h).
#include "floor_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace bench {

namespace {

namespace fs = std::filesystem;

// Walks each given directory on the calling thread and reads its regular files to the end, keeping
// only a file count, a byte total and the elapsed time. The walk decides what to skip and hands
// each remaining file to the reader, which fills one shared buffer over and over. Directory
// traversal and file opening are part of the measured time.
constexpr size_t block = 65536;

// Reads the file at path whole; its bytes, or 0 when it cannot be opened.
uint64_t read_whole(const fs::path& path, char* buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME | O_NONBLOCK);
    if (fd < 0) {
        return 0;
    }
    uint64_t bytes = 0;
    // A read error ends the loop as end of file does, so the bytes read before it still count.
    for (ssize_t got = 0; (got = ::read(fd, buffer, block)) > 0;) {
        bytes += static_cast<uint64_t>(got);
    }
    ::close(fd);
    return bytes;
}

}  // namespace

FloorRun read_floor(const std::vector<fs::path>& dirs) {
    FloorRun run;
    const auto buffer = std::make_unique<char[]>(block);
    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& dir : dirs) {
        struct stat root {};
        if (::lstat(dir.c_str(), &root) != 0) {
            continue;
        }
        // Fresh for each directory: an iteration error ends this directory's walk, and the next
        // one still runs.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(dir, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            struct stat status {};
            if (it->path().filename().string().starts_with(".") ||
                ::lstat(it->path().c_str(), &status) != 0 || status.st_dev != root.st_dev) {
                // Without this the next increment would descend into a skipped directory, such as
                // a hidden one or a mount point.
                it.disable_recursion_pending();
                continue;
            }
            if (S_ISREG(status.st_mode)) {
                // Counted before the open, so a file that cannot be opened adds 1 here and 0
                // bytes.
                ++run.files;
                run.bytes += read_whole(it->path(), buffer.get());
            }
        }
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    run.seconds = seconds.count();
    return run;
}

}  // namespace bench
