// SPDX-License-Identifier: MIT
// Copying the index file atomically.
#include "scan/index_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/kernel/fd_io.h"
#include "platform/kernel/safe_file.h"

namespace {

// Copies every byte of `in`, from its start, to `out`.
bool copy_bytes(int in, int out) {
    std::vector<char> block(64 * 1024);
    for (off_t at = 0;;) {
        // The explicit offset leaves the position of `in` unused and unmoved, so a descriptor
        // already read from still yields the whole file.
        const ssize_t n = pread(in, block.data(), block.size(), at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!write_all(out, std::string_view(block.data(), static_cast<size_t>(n)))) {
            return false;
        }
        // Advancing by n, not by the block size, keeps a short read from leaving a gap: 150000
        // bytes go as 65536, 65536 and 18928, then a read of 0 ends the loop.
        at += n;
    }
}

}  // namespace

bool regular_file_exists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int copy_to_new_file(int from, const std::string& to) {
    // Checked before anything is made, since the rename below would replace whatever file holds
    // the name.
    if (own_file_refused(check_own_file(to))) {
        return -1;
    }
    std::string temporary;
    const int out = create_temporary_beside(to, &temporary);
    if (out < 0) {
        return -1;
    }
    const bool copied =
        fchmod(out, creation_mode(0666)) == 0 && (from < 0 || copy_bytes(from, out));
    // The order matters: the data is synced before the rename shows it under `to`, and with the
    // rename last, any failure leaves the temporary name to unlink.
    if (!copied || fsync(out) != 0 || std::rename(temporary.c_str(), to.c_str()) != 0) {
        close(out);
        unlink(temporary.c_str());
        return -1;
    }
    // Still open on the file now named `to`; the caller must close it.
    return out;
}

bool copy_file_atomically(int from, const std::string& to) {
    const int out = copy_to_new_file(from, to);
    if (out < 0) {
        return false;
    }
    close(out);  // synced already: the copy is whole
    return true;
}
