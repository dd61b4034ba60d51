// SPDX-License-Identifier: MIT
// The register-level steps shared by the carry-less folding methods (crc16_clmul.cpp with
// 128-bit PCLMULQDQ, crc16_vpclmul.cpp with 256-bit VPCLMULQDQ). Internal; x86 only.
//
// Bit order. A 16-byte block loaded little-endian holds in register bit j (byte j / 8, bit j % 8)
// the coefficient of x^(127 - j) of the block's polynomial: the CRC takes each byte's low bit
// first, so the first message bit is the highest power. Each 64-bit half reads the same way
// (bit j is x^(63 - j)). For two halves a and c read so, bit k of their carry-less product holds
// x^(126 - k) of a(x) c(x): in the 128-bit reading that is a(x) c(x) x.
//
// Multipliers. A multiplier for x^e (crc16_fold_constants.cpp) has the x^d term of
// r = x^(e - 48) mod P in bit 16 - d; read as a half it is r x^47, so the product comes out as
// a(x) r x^48, which is a(x) x^e modulo P. Its degree is at most 63 + 15 + 48 = 126: it fits the
// register and needs no reduction on the way.
//
// Folding. The first block, with the incoming CRC XORed into its first two bytes, starts an
// accumulator; a block B that comes D bits after the accumulator's block replaces the
// accumulator A by A x^D + B modulo P, which is one fold over D bits plus an XOR. Lanes of
// accumulators take every k-th block and fold over k blocks; at the end they are folded into one
// over the distances between them. The accumulator stays congruent to everything folded into it,
// so the CRC of its 16 bytes followed by the unfolded tail (under 16 bytes) is the CRC of the
// whole input: one slicing step finishes it.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "scan/crc16_methods.h"

namespace crc16_fold {

constexpr size_t block_bytes = 16;

// The fold's two multipliers in one register: for the low half in the low 64 bits.
__attribute__((target("pclmul"))) inline __m128i multipliers(const Crc16FoldConstants& fold) {
    return _mm_set_epi64x(static_cast<long long>(fold.for_low),
                          static_cast<long long>(fold.for_high));
}

__attribute__((target("pclmul"))) inline __m128i load_block(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The accumulator moved forward over the multipliers' distance, with `next` added.
__attribute__((target("pclmul"))) inline __m128i fold_into(__m128i accumulator, __m128i multipliers,
                                                           __m128i next) {
    const __m128i from_high = _mm_clmulepi64_si128(accumulator, multipliers, 0x00);
    const __m128i from_low = _mm_clmulepi64_si128(accumulator, multipliers, 0x11);
    return _mm_xor_si128(_mm_xor_si128(from_high, from_low), next);
}

// Folds the remaining whole blocks at data into the accumulator and returns the CRC of
// everything: the accumulator's bytes, then the tail of fewer than 16 bytes.
__attribute__((target("pclmul"))) inline uint16_t finish(__m128i accumulator, const uint8_t* data,
                                                         size_t n) {
    const __m128i by_128 = multipliers(crc16_fold_128);
    for (; n >= block_bytes; data += block_bytes, n -= block_bytes) {
        accumulator = fold_into(accumulator, by_128, load_block(data));
    }
    uint8_t folded[block_bytes];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), accumulator);
    return crc16_slice16(crc16_slice16(0, folded, block_bytes), data, n);
}

}  // namespace crc16_fold
