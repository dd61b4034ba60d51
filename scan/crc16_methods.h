// SPDX-License-Identifier: MIT
// The CRC-16 methods behind crc16_update, each giving the same CRC for every input. Internal to
// the scan engine; the tests and benchmarks compare them with the per-byte loop that defines the
// CRC.
#pragma once

#include <cstddef>
#include <cstdint>

// The defining loop: one table lookup, one shift and one XOR per byte.
uint16_t crc16_bytewise(uint16_t crc, const uint8_t* data, size_t n);

// Portable slicing-by-16: sixteen bytes per step through sixteen tables derived from crc16_table.
uint16_t crc16_slice16(uint16_t crc, const uint8_t* data, size_t n);

// True when the processor has carry-less multiplication (PCLMULQDQ); never true off x86.
bool crc16_clmul_available();

// Carry-less multiplication folding in 128-bit registers. Call it only when
// crc16_clmul_available() is true; off x86 it is the slicing-by-16 loop.
uint16_t crc16_clmul(uint16_t crc, const uint8_t* data, size_t n);

// True when the processor also has the 256-bit form (VPCLMULQDQ with AVX2); never true off x86.
bool crc16_vpclmul_available();

// Carry-less multiplication folding in 256-bit registers, two multiplications per instruction;
// inputs under 256 bytes go to crc16_clmul. Call it only when crc16_vpclmul_available() is true;
// off x86 it is the slicing-by-16 loop.
uint16_t crc16_vpclmul(uint16_t crc, const uint8_t* data, size_t n);

// The multipliers of one fold over `distance` bits (values and derivation in
// crc16_fold_constants.cpp, use in crc16_fold_x86.h). A 16-byte block A, whose first 64 message
// bits are H and next 64 are L, becomes H x^(distance + 64) + L x^distance, which is A x^distance
// modulo P.
struct Crc16FoldConstants {
    unsigned distance;  // bits folded over
    uint64_t for_high;  // stands for x^(distance + 64): multiplies H, the register's low half
    uint64_t for_low;   // stands for x^distance: multiplies L, the register's high half
};

extern const Crc16FoldConstants crc16_fold_128;   // one block to the next
extern const Crc16FoldConstants crc16_fold_256;   // one 32-byte lane to the next
extern const Crc16FoldConstants crc16_fold_512;   // four 16-byte lanes
extern const Crc16FoldConstants crc16_fold_1024;  // four 32-byte lanes
