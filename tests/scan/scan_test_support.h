// SPDX-License-Identifier: MIT
// Helpers shared by the scan engine's suites: the published CRC check values, random test data,
// and (from tests/support) a private temporary directory.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/temp_tree.h"

// Published check values of CRC-16/ARC, the CRC the engine computes (see scan/crc16.h).
struct Crc16CheckValue {
    const char* text;
    uint16_t crc;
};
inline constexpr Crc16CheckValue crc16_check_values[] = {
    {"", 0x0000}, {"123456789", 0xBB3D}, {"abc", 0x9738}};

inline std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(generator());
    }
    return bytes;
}
