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

// Carry-less multiplication folding. Call it only when crc16_clmul_available() is true; off x86
// it is the slicing-by-16 loop.
uint16_t crc16_clmul(uint16_t crc, const uint8_t* data, size_t n);

// The multipliers of one fold over `distance` bits (crc16_clmul.cpp derives them). A 128-bit
// block A, high half H and low half L, is replaced by H * x^(distance + 64) + L * x^distance
// reduced modulo the polynomial, which leaves A * x^distance unchanged modulo it.
struct Crc16FoldConstants {
    unsigned distance;  // bits folded over: 128 for one block, 512 for four lanes
    uint64_t for_high;  // multiplier of the first 64 message bits, the register's low half
    uint64_t for_low;   // multiplier of the next 64 message bits, the register's high half
};

extern const Crc16FoldConstants crc16_fold_128;
extern const Crc16FoldConstants crc16_fold_512;
