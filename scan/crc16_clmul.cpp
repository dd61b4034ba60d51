// SPDX-License-Identifier: MIT
// Carry-less multiplication folding with 128-bit PCLMULQDQ, after Intel's method for generic
// polynomials: four lanes of 16 bytes fold over 512 bits while 64 bytes remain. The bit order
// and the multipliers are described in crc16_fold_x86.h.
#include "scan/crc16_methods.h"

#if defined(__x86_64__) || defined(__i386__)

#include "scan/crc16_fold_x86.h"

bool crc16_clmul_available() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") != 0;
    }();
    return available;
}

__attribute__((target("pclmul"))) uint16_t crc16_clmul(uint16_t crc, const uint8_t* data,
                                                       size_t n) {
    using namespace crc16_fold;
    constexpr size_t lane_count = 4;
    constexpr size_t step_bytes = lane_count * block_bytes;
    if (n < step_bytes) {
        return crc16_slice16(crc, data, n);
    }
    __m128i lane[lane_count];
    for (size_t i = 0; i < lane_count; ++i) {
        lane[i] = load_block(data + i * block_bytes);
    }
    lane[0] = _mm_xor_si128(lane[0], _mm_cvtsi32_si128(crc));
    data += step_bytes;
    n -= step_bytes;

    const __m128i by_512 = multipliers(crc16_fold_512);
    for (; n >= step_bytes; data += step_bytes, n -= step_bytes) {
        for (size_t i = 0; i < lane_count; ++i) {
            lane[i] = fold_into(lane[i], by_512, load_block(data + i * block_bytes));
        }
    }

    const __m128i by_128 = multipliers(crc16_fold_128);
    __m128i accumulator = lane[0];
    for (size_t i = 1; i < lane_count; ++i) {
        accumulator = fold_into(accumulator, by_128, lane[i]);
    }
    return finish(accumulator, data, n);
}

#else

bool crc16_clmul_available() {
    return false;
}

uint16_t crc16_clmul(uint16_t crc, const uint8_t* data, size_t n) {
    return crc16_slice16(crc, data, n);
}

#endif
