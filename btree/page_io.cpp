// SPDX-License-Identifier: MIT
// Page transfers at file offsets, with the test hook for failing the n-th read or write.
#include "btree/page_io.h"

#include <unistd.h>
#include <cerrno>

BtIoFaults bt_io_faults;

void bt_io_faults_reset() {
    bt_io_faults = BtIoFaults{};
}

namespace {

bool injected_failure(uint64_t& counter, uint64_t fail_at) {
    ++counter;
    if (fail_at == 0) {
        return false;
    }
    return counter == fail_at || (bt_io_faults.persistent && counter > fail_at);
}

// The offset is computed in 64 bits: a 32-bit product would wrap past 4 GiB and alias a high page
// onto a low one.
off_t page_offset(uint32_t page, int16_t length) {
    return static_cast<off_t>(page) * static_cast<off_t>(static_cast<uint16_t>(length));
}

}  // namespace

namespace {

// Moves exactly `length` bytes between the page and the file with `transfer` (pread or pwrite),
// retrying after interruptions; a short transfer is a failure.
template <typename Transfer>
int16_t transfer_page(uint32_t page, int16_t length, Transfer transfer) {
    if (length <= 0) {
        return -1;
    }
    const off_t offset = page_offset(page, length);
    size_t done = 0;
    while (done < static_cast<size_t>(length)) {
        const ssize_t n = transfer(done, static_cast<size_t>(length) - done, offset + done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return 1;
}

}  // namespace

int16_t bt_page_read(int fd, uint32_t page, int16_t length, uint8_t* data) {
    if (injected_failure(bt_io_faults.reads, bt_io_faults.fail_read_at)) {
        return -1;
    }
    return transfer_page(page, length, [&](size_t done, size_t size, off_t at) {
        return pread(fd, data + done, size, at);
    });
}

int16_t bt_page_write(int fd, uint32_t page, int16_t length, const uint8_t* data) {
    if (injected_failure(bt_io_faults.writes, bt_io_faults.fail_write_at)) {
        return -1;
    }
    return transfer_page(page, length, [&](size_t done, size_t size, off_t at) {
        return pwrite(fd, data + done, size, at);
    });
}

int16_t bt_file_sync(int fd) {
    if (injected_failure(bt_io_faults.writes, bt_io_faults.fail_write_at)) {
        return -1;
    }
    return fdatasync(fd) == 0 ? 1 : -1;
}
