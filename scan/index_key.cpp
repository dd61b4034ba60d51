// SPDX-License-Identifier: MIT
// Keys of the checksum index (see index_key.h).
#include "scan/index_key.h"

#include <cstring>
#include <limits>

#include "btree/btree.h"

bool index_key_of(const char* path, std::string& key) {
    key.clear();
    const size_t length = std::strlen(path);
    if (length > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
        return false;
    }
    key.assign(path, length);
    for (char& c : key) {
        c = c == '\\' ? '<' : c == '<' ? '\\' : c;
    }
    return true;
}

int index_compare_keys(const void* key_a, int16_t length_a, const void* key_b, int16_t length_b) {
    const int folded = bt_compare_keys(key_a, length_a, key_b, length_b);
    if (folded != 0) {
        return folded;
    }
    // Equal under the default order: same length, so the bytes can be compared whole.
    const int bytes = std::memcmp(key_a, key_b, static_cast<size_t>(length_a));
    return (bytes > 0) - (bytes < 0);
}
