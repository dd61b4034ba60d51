// SPDX-License-Identifier: MIT
// Slicing-by-16: the portable CRC-16 method, sixteen bytes per step.
//
// tables[k][b] is the CRC (from 0) of byte b followed by k zero bytes, so tables[0] is
// crc16_table. Since the CRC is linear, the CRC after a 16-byte block b0 .. b15 is the XOR of
// tables[15 - i][b_i], with the running CRC first XORed into b0 and b1. The fourteen lookups that
// do not depend on the running CRC are made first, so that one step's XOR chain does not wait for
// the previous step: only the last two lookups do.
#include <bit>
#include <cstring>

#include "scan/crc16.h"
#include "scan/crc16_methods.h"

namespace {

struct SliceTables {
    uint16_t entry[16][256];
};

SliceTables derive_slice_tables() {
    SliceTables tables{};
    for (unsigned b = 0; b < 256; ++b) {
        uint16_t crc = crc16_table[b];
        tables.entry[0][b] = crc;
        for (unsigned k = 1; k < 16; ++k) {
            crc = static_cast<uint16_t>((crc >> 8) ^ crc16_table[crc & 0xFF]);
            tables.entry[k][b] = crc;
        }
    }
    return tables;
}

// Built on first use; the initialisation of a function's static is safe between threads.
const SliceTables& slice_tables() {
    static const SliceTables tables = derive_slice_tables();
    return tables;
}

// The eight bytes at p as a little-endian number: byte p[0] in the low bits.
uint64_t load_le64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

}  // namespace

uint16_t crc16_slice16(uint16_t crc, const uint8_t* data, size_t n) {
    const auto& t = slice_tables().entry;
    for (; n >= 16; data += 16, n -= 16) {
        uint64_t first = load_le64(data);
        const uint64_t second = load_le64(data + 8);
        const unsigned rest = t[13][(first >> 16) & 0xFF] ^ t[12][(first >> 24) & 0xFF] ^
                              t[11][(first >> 32) & 0xFF] ^ t[10][(first >> 40) & 0xFF] ^
                              t[9][(first >> 48) & 0xFF] ^ t[8][first >> 56] ^ t[7][second & 0xFF] ^
                              t[6][(second >> 8) & 0xFF] ^ t[5][(second >> 16) & 0xFF] ^
                              t[4][(second >> 24) & 0xFF] ^ t[3][(second >> 32) & 0xFF] ^
                              t[2][(second >> 40) & 0xFF] ^ t[1][(second >> 48) & 0xFF] ^
                              t[0][second >> 56];
        first ^= crc;
        crc = static_cast<uint16_t>(rest ^ t[15][first & 0xFF] ^ t[14][(first >> 8) & 0xFF]);
    }
    return crc16_bytewise(crc, data, n);
}
