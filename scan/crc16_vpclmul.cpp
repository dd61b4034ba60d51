// SPDX-License-Identifier: MIT
// Carry-less multiplication folding with 256-bit VPCLMULQDQ, which multiplies two pairs of halves
// at once where the 128-bit instruction multiplies one: four lanes of 32 bytes (two blocks each)
// fold over 1024 bits while 128 bytes remain. The bit order and the multipliers are described in
// crc16_fold_x86.h.
#include "scan/crc16_methods.h"

#if defined(__x86_64__) || defined(__i386__)

#include "scan/crc16_fold_x86.h"

namespace {

constexpr size_t wide_bytes = 32;
constexpr size_t lane_count = 4;
constexpr size_t step_bytes = lane_count * wide_bytes;
// Shorter inputs go to the 128-bit method, which starts and ends its lanes at less cost.
constexpr size_t shortest_input = 2 * step_bytes;

bool processor_has_vpclmul() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("pclmul");
}

#define WIDE_TARGET __attribute__((target("vpclmulqdq,avx2,pclmul")))

// The fold's multipliers in both 128-bit halves, so that each half folds its own block.
WIDE_TARGET __m256i wide_multipliers(const Crc16FoldConstants& fold) {
    return _mm256_broadcastsi128_si256(crc16_fold::multipliers(fold));
}

WIDE_TARGET __m256i load_wide(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

WIDE_TARGET __m256i fold_wide_into(__m256i accumulator, __m256i multipliers, __m256i next) {
    const __m256i from_high = _mm256_clmulepi64_epi128(accumulator, multipliers, 0x00);
    const __m256i from_low = _mm256_clmulepi64_epi128(accumulator, multipliers, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(from_high, from_low), next);
}

}  // namespace

bool crc16_vpclmul_available() {
    static const bool available = processor_has_vpclmul();
    return available;
}

WIDE_TARGET uint16_t crc16_vpclmul(uint16_t crc, const uint8_t* data, size_t n) {
    using namespace crc16_fold;
    if (n < shortest_input) {
        return crc16_clmul(crc, data, n);
    }
    __m256i lane[lane_count];
    for (size_t i = 0; i < lane_count; ++i) {
        lane[i] = load_wide(data + i * wide_bytes);
    }
    lane[0] = _mm256_xor_si256(lane[0], _mm256_zextsi128_si256(_mm_cvtsi32_si128(crc)));
    data += step_bytes;
    n -= step_bytes;

    const __m256i by_1024 = wide_multipliers(crc16_fold_1024);
    for (; n >= step_bytes; data += step_bytes, n -= step_bytes) {
        for (size_t i = 0; i < lane_count; ++i) {
            lane[i] = fold_wide_into(lane[i], by_1024, load_wide(data + i * wide_bytes));
        }
    }

    // Lanes lie 256 bits apart; the two blocks of the last one 128 bits.
    const __m256i by_256 = wide_multipliers(crc16_fold_256);
    __m256i pair = lane[0];
    for (size_t i = 1; i < lane_count; ++i) {
        pair = fold_wide_into(pair, by_256, lane[i]);
    }
    const __m128i accumulator = fold_into(_mm256_castsi256_si128(pair), multipliers(crc16_fold_128),
                                          _mm256_extracti128_si256(pair, 1));
    return finish(accumulator, data, n);
}

#undef WIDE_TARGET

#else

bool crc16_vpclmul_available() {
    return false;
}

uint16_t crc16_vpclmul(uint16_t crc, const uint8_t* data, size_t n) {
    return crc16_slice16(crc, data, n);
}

#endif
