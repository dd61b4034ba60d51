// SPDX-License-Identifier: MIT
// Reading and writing whole pages at their file offsets: the one place all page I/O of the
// library goes through, so that tests can make the n-th read or write fail on purpose.
#pragma once

#include <cstdint>

// Reads or writes exactly length bytes of page `page` of a file whose pages are length bytes long,
// at offset page * length. Returns 1, or -1 when the transfer is short or fails (a read past the
// end of the file is therefore a failure).
int16_t bt_page_read(int fd, uint32_t page, int16_t length, uint8_t* data);
int16_t bt_page_write(int fd, uint32_t page, int16_t length, const uint8_t* data);

// Flushes a file's written data to stable storage. Returns 1 or -1.
int16_t bt_file_sync(int fd);

// Fault injection for tests. Calls are counted from 1 since the last bt_io_faults_reset; when a
// counter reaches its fail_at (0 = never), that call fails, and with `persistent` every later one
// of that kind too, until the faults are reset.
struct BtIoFaults {
    uint64_t reads = 0;          // reads attempted so far
    uint64_t writes = 0;         // writes (and syncs) attempted so far
    uint64_t fail_read_at = 0;   // the read number that fails; 0 = none
    uint64_t fail_write_at = 0;  // the write number that fails; 0 = none
    bool persistent = false;     // also fail every later call of the same kind
};
extern BtIoFaults bt_io_faults;
void bt_io_faults_reset();
