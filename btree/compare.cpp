// SPDX-License-Identifier: MIT
// The library's default key comparison; its body is inline in compare.h.
#include "btree/compare.h"

#include "btree/btree.h"

int bt_compare_keys(const void* key_a, int16_t length_a, const void* key_b, int16_t length_b) {
    return bt_compare_keys_inline(key_a, length_a, key_b, length_b);
}
