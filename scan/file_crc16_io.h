// SPDX-License-Identifier: MIT
// The system operations file_crc16 runs through, so that tests can refuse an open flag, fail a
// read or end a file early without racing another thread. Internal to the scan engine.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// A read buffer; size 0 means that no buffer could be had.
struct ReadBuffer {
    std::unique_ptr<uint8_t[]> bytes;  // size bytes, or null
    size_t size = 0;                   // at most the size asked for
};

struct FileIo {
    std::function<int(const char* path, int flags)> open;            // as open(2)
    std::function<ssize_t(int fd, void* buffer, size_t size)> read;  // as read(2)
    std::function<ReadBuffer(size_t wanted)> allocate;  // the largest block up to wanted bytes
};

// open(2), read(2), and a heap block of the size wanted or, when that cannot be had, the largest
// of wanted / 2, wanted / 4, ... that can.
const FileIo& system_file_io();

// file_crc16 (scan/file_crc16.h) through the given operations.
uint16_t file_crc16_with(const char* path, uint16_t& crc, const FileIo& io);
