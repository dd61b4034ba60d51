// Helpers shared by the scan engine's suites: random test data, and (from tests/support) a private
// temporary directory.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/temp_tree.h"

inline std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(generator());
    }
    return bytes;
}
