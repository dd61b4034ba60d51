// Carry-less multiplication folding (PCLMULQDQ) for CRC-16/ARC, after Intel's method for generic
// polynomials, with the fold constants of the reflected polynomial; chosen at run time.
//
// Bit order. A 16-byte block loaded little-endian holds in register bit j (byte j / 8, bit j % 8)
// the coefficient of x^(127 - j) of the block's polynomial: the CRC takes each byte's low bit
// first, so the first message bit is the highest power. Each 64-bit half reads the same way
// (bit j is x^(63 - j)). For two halves a and c read so, bit k of their carry-less product holds
// x^(126 - k) of a(x) c(x): in the 128-bit reading that is a(x) c(x) x.
//
// Constants. The multiplier for x^e is the remainder x^(e - 48) mod P written bit-reflected in
// 16 bits and shifted left once, so that its x^d term sits in bit 16 - d: read as a half it is
// (x^(e - 48) mod P) x^47, and the product above comes out as a(x) (x^(e - 48) mod P) x^48, which
// is a(x) x^e modulo P. Its degree is at most 63 + 15 + 48 = 126, so it fits the register and
// needs no reduction on the way.
//
// Folding. The first block, with the incoming CRC XORed into its first two bytes, starts the
// accumulator; each later block B replaces the accumulator A by A x^128 + B modulo P, four lanes
// at a time (a fold over 512 bits) while 64 bytes remain, then one block at a time. The
// accumulator stays congruent to everything folded into it, so the CRC of its 16 bytes followed by
// the unfolded tail (under 16 bytes) is the CRC of the whole input: one slicing step finishes it.
#include "scan/crc16_methods.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Multipliers for x^(distance + 64) and x^distance, written as above from the remainders named;
// the tests derive them again from the polynomial.
const Crc16FoldConstants crc16_fold_128 = {128, 0x1D0C2, 0x18CC2};  // x^144, x^80 mod P
const Crc16FoldConstants crc16_fold_512 = {512, 0x1B0C2, 0x0BFFA};  // x^528, x^464 mod P

#if defined(__x86_64__) || defined(__i386__)

bool crc16_clmul_available() {
    static const bool available = (__builtin_cpu_init(), __builtin_cpu_supports("pclmul"));
    return available;
}

namespace {

constexpr size_t kLaneBytes = 16;
constexpr size_t kLanes = 4;
constexpr size_t kStepBytes = kLanes * kLaneBytes;

__attribute__((target("pclmul"))) __m128i fold_multipliers(const Crc16FoldConstants& fold) {
    return _mm_set_epi64x(static_cast<long long>(fold.for_low),
                          static_cast<long long>(fold.for_high));
}

__attribute__((target("pclmul"))) __m128i load_block(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The accumulator moved forward over the fold's distance, with `next` added.
__attribute__((target("pclmul"))) __m128i fold_into(__m128i accumulator, __m128i multipliers,
                                                    __m128i next) {
    const __m128i from_high = _mm_clmulepi64_si128(accumulator, multipliers, 0x00);
    const __m128i from_low = _mm_clmulepi64_si128(accumulator, multipliers, 0x11);
    return _mm_xor_si128(_mm_xor_si128(from_high, from_low), next);
}

}  // namespace

__attribute__((target("pclmul"))) uint16_t crc16_clmul(uint16_t crc, const uint8_t* data,
                                                       size_t n) {
    if (n < kStepBytes) {
        return crc16_slice16(crc, data, n);
    }
    __m128i lane[kLanes];
    for (size_t i = 0; i < kLanes; ++i) {
        lane[i] = load_block(data + i * kLaneBytes);
    }
    lane[0] = _mm_xor_si128(lane[0], _mm_cvtsi32_si128(crc));
    data += kStepBytes;
    n -= kStepBytes;

    const __m128i by_512 = fold_multipliers(crc16_fold_512);
    for (; n >= kStepBytes; data += kStepBytes, n -= kStepBytes) {
        for (size_t i = 0; i < kLanes; ++i) {
            lane[i] = fold_into(lane[i], by_512, load_block(data + i * kLaneBytes));
        }
    }

    const __m128i by_128 = fold_multipliers(crc16_fold_128);
    __m128i accumulator = lane[0];
    for (size_t i = 1; i < kLanes; ++i) {
        accumulator = fold_into(accumulator, by_128, lane[i]);
    }
    for (; n >= kLaneBytes; data += kLaneBytes, n -= kLaneBytes) {
        accumulator = fold_into(accumulator, by_128, load_block(data));
    }

    uint8_t folded[kLaneBytes];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), accumulator);
    return crc16_slice16(crc16_slice16(0, folded, kLaneBytes), data, n);
}

#else

bool crc16_clmul_available() {
    return false;
}

uint16_t crc16_clmul(uint16_t crc, const uint8_t* data, size_t n) {
    return crc16_slice16(crc, data, n);
}

#endif
