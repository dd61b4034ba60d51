// Copying the index file atomically.
#include "scan/index_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/kernel/fd_io.h"

namespace {

// Copies every byte of `in` to `out`.
bool copy_bytes(int in, int out) {
    std::vector<char> block(64 * 1024);
    for (;;) {
        const ssize_t n = read_some(in, block.data(), block.size());
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!write_all(out, std::string_view(block.data(), static_cast<size_t>(n)))) {
            return false;
        }
    }
}

}  // namespace

bool regular_file_exists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool copy_file_atomically(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    const std::string temporary = to + ".tmp";
    const int out =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (out < 0) {
        close(in);
        return false;
    }
    const bool copied = copy_bytes(in, out);
    close(in);
    const bool synced = fsync(out) == 0;
    const bool closed = close(out) == 0;
    if (!copied || !synced || !closed || std::rename(temporary.c_str(), to.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
