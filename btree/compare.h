// SPDX-License-Identifier: MIT
// The default key comparison (bt_compare_keys), inline so that the in-page searches of a tree
// that uses it compare without a call through its function pointer (bt_tree_compare, tree.h).
//
// Only 'A' to 'Z' fold to lower case; every other byte, '[' and '_' and 0x80 upwards included,
// compares by its plain value, so '_' sorts before both 'a' and 'A'. A shorter key sorts before a
// longer one with the same leading bytes, the empty key first of all.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace bt_fold {

constexpr uint64_t ONES = 0x0101010101010101ull;

// Each of the eight bytes of a word with 'A' to 'Z' lower-cased, without a branch per byte. The
// low seven bits of a byte are offset so that their top bit tells ">= 'A'" and "> 'Z'"; no sum
// carries into the next byte. Bytes from 0x80 up are left alone; 0x20 is added to letters by
// setting that bit, which is clear in 'A' to 'Z'.
inline uint64_t fold_word(uint64_t word) {
    const uint64_t low = word & (0x7F * ONES);
    const uint64_t from_a = low + (0x80 - 'A') * ONES;
    const uint64_t past_z = low + (0x80 - 'Z' - 1) * ONES;
    const uint64_t upper = from_a & ~past_z & ~word & (0x80 * ONES);
    return word | (upper >> 2);
}

inline unsigned fold_byte(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + 0x20u : byte;
}

// -1 or +1 by the first pair of folded bytes that differ among the first n, 0 when none does.
inline int compare_folded(const unsigned char* a, const unsigned char* b, int n) {
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: identical words are passed over unfolded (keys of one index
        // share long prefixes), and the first folded byte that differs decides.
        for (; i + 8 <= n; i += 8) {
            uint64_t word_a, word_b;
            std::memcpy(&word_a, a + i, 8);
            std::memcpy(&word_b, b + i, 8);
            if (word_a == word_b) {
                continue;
            }
            const uint64_t folded_a = fold_word(word_a);
            const uint64_t folded_b = fold_word(word_b);
            if (folded_a != folded_b) {
                const int shift = std::countr_zero(folded_a ^ folded_b) & ~7;
                return ((folded_a >> shift) & 0xFF) < ((folded_b >> shift) & 0xFF) ? -1 : 1;
            }
        }
    }
    for (; i < n; ++i) {
        const unsigned fa = fold_byte(a[i]);
        const unsigned fb = fold_byte(b[i]);
        if (fa != fb) {
            return fa < fb ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace bt_fold

inline int bt_compare_keys_inline(const void* key_a, int16_t length_a, const void* key_b,
                                  int16_t length_b) {
    if (length_a <= 0) {
        return length_b <= 0 ? 0 : -1;
    }
    if (length_b <= 0) {
        return 1;
    }
    const int by_bytes = bt_fold::compare_folded(static_cast<const unsigned char*>(key_a),
                                                 static_cast<const unsigned char*>(key_b),
                                                 std::min(length_a, length_b));
    if (by_bytes != 0 || length_a == length_b) {
        return by_bytes;
    }
    return length_a < length_b ? -1 : 1;
}
