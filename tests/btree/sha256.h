// SPDX-License-Identifier: MIT
// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hex digits: the fingerprint the golden
// index files are recorded by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string sha256_hex(const std::vector<uint8_t>& bytes);
