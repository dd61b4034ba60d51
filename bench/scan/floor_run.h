// SPDX-License-Identifier: MIT
// The floor of a scan: a walk that only reads. One thread walks the given directories (names
// beginning with '.' left out, links never followed, no other file system entered), opens every
// regular file and reads it whole in blocks of 64 KiB, without a checksum, an index or any line:
// what reading the files costs by itself, for the benchmarks to set a scan against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace bench {

struct FloorRun {
    double seconds = 0;
    int64_t files = 0;
    uint64_t bytes = 0;
};

FloorRun read_floor(const std::vector<std::filesystem::path>& dirs);

}  // namespace bench
