// SPDX-License-Identifier: MIT
// The system's own operations behind file_crc16: open(2), read(2) and the heap.
#include "scan/file_crc16_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <new>

namespace {

ReadBuffer allocate_largest(size_t wanted) {
    // From 65535 the sizes run 32767, 16383 and so on down to 1; one more halving gives 0 and ends
    // the search with an empty buffer.
    for (size_t size = wanted; size > 0; size /= 2) {
        // The nothrow form yields null on failure, which lets the loop try a smaller size.
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
        if (bytes) {
            return {std::move(bytes), size};
        }
    }
    return {};
}

}  // namespace

const FileIo& system_file_io() {
    static const FileIo io{
        [](const char* path, int flags) { return ::open(path, flags); },
        [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); },
        allocate_largest,
    };
    return io;
}
