// The library's default key comparison.
#include <algorithm>
#include <bit>
#include <cstring>

#include "btree/btree.h"

namespace {

// Only 'A' to 'Z' fold; every other byte, '[' and '_' and 0x80 upwards included, compares by its
// plain value, so '_' sorts before both 'a' and 'A'.
unsigned fold(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + 0x20u : byte;
}

}  // namespace

int bt_compare_keys(const void* key_a, int16_t length_a, const void* key_b, int16_t length_b) {
    if (length_a <= 0) {
        return length_b <= 0 ? 0 : -1;
    }
    if (length_b <= 0) {
        return 1;
    }
    const auto* a = static_cast<const unsigned char*>(key_a);
    const auto* b = static_cast<const unsigned char*>(key_b);
    const int common = std::min(length_a, length_b);
    int i = 0;
    // Keys of one index share long prefixes (paths), and identical bytes fold identically: equal
    // runs are passed over eight bytes at a time, and only bytes that differ are folded.
    while (i < common) {
        if (i + 8 <= common) {
            uint64_t word_a, word_b;
            std::memcpy(&word_a, a + i, 8);
            std::memcpy(&word_b, b + i, 8);
            const uint64_t differ = word_a ^ word_b;
            if (differ == 0) {
                i += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) {
                i += std::countr_zero(differ) / 8;  // the first byte that differs
            }
        }
        const unsigned fa = fold(a[i]);
        const unsigned fb = fold(b[i]);
        if (fa != fb) {
            return fa < fb ? -1 : 1;
        }
        ++i;
    }
    if (length_a == length_b) {
        return 0;
    }
    return length_a < length_b ? -1 : 1;
}
