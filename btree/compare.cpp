// The library's default key comparison.
#include "btree/btree.h"

#include <algorithm>

namespace {

// Only 'A' to 'Z' fold; every other byte, '[' and '_' and 0x80 upwards included, compares by its
// plain value, so '_' sorts before both 'a' and 'A'.
unsigned fold(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + 0x20u : byte;
}

}  // namespace

int bt_compare_keys(const void* key_a, int16_t length_a, const void* key_b, int16_t length_b) {
    if (length_a <= 0)
        return length_b <= 0 ? 0 : -1;
    if (length_b <= 0)
        return 1;
    const auto* a = static_cast<const unsigned char*>(key_a);
    const auto* b = static_cast<const unsigned char*>(key_b);
    const int common = std::min(length_a, length_b);
    for (int i = 0; i < common; ++i) {
        const unsigned fa = fold(a[i]);
        const unsigned fb = fold(b[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (length_a == length_b)
        return 0;
    return length_a < length_b ? -1 : 1;
}
