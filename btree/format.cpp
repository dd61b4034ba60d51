// SPDX-License-Identifier: MIT
// The header check word.
#include "btree/format.h"

// The caller supplies at least 2 * count readable bytes; a count of 0 yields 0.
uint16_t bt_header_check(const uint8_t* words, int count) {
    uint16_t check = 0;
    for (int i = 0; i < count; ++i) {
        check ^= bt_get_u16(words + 2 * i);
    }
    return check;
}
