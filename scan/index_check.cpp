// SPDX-License-Identifier: MIT
// index_check_file: one file's CRC against its entry in the index, and index_longest_path. Runs in
// the scan threads, with index_lock held by the caller, so one call at a time is inside the index
// library.
#include <string>

#include "scan/index_adapter.h"
#include "scan/index_key.h"

namespace {

constexpr int16_t unique_keys = 0;  // bt_insert: the key may occur only once

}  // namespace

CheckResult index_check_file(uint16_t crc, const char* path, bool replace, int32_t* stored_crc) {
    if (stored_crc != nullptr) {
        *stored_crc = -1;
    }
    std::string key;
    if (path == nullptr || index_tree == nullptr || !index_key_of(path, key)) {
        return CHECK_INSERT_FAILED;
    }
    const auto length = static_cast<int16_t>(key.size());
    const int32_t value = crc;  // high 16 bits 0
    int32_t stored = 0;
    // Anything but "found" counts as not found: if the key is there after all, the insert fails.
    if (bt_find(index_tree, key.data(), length, &stored) != BT_FOUND) {
        return bt_insert(index_tree, key.data(), length, value, unique_keys) == 1
                   ? CHECK_CREATED
                   : CHECK_INSERT_FAILED;
    }
    if (stored_crc != nullptr) {
        *stored_crc = stored & 0xFFFF;
    }
    if (stored == value) {
        return CHECK_UNCHANGED;
    }
    if (!replace) {
        return CHECK_CHANGED;
    }
    if (bt_delete(index_tree, key.data(), length, stored) != 1) {
        return CHECK_DELETE_FAILED;
    }
    return bt_insert(index_tree, key.data(), length, value, unique_keys) == 1
               ? CHECK_REPLACED
               : CHECK_REPLACE_FAILED;
}

int32_t index_longest_path() {
    return index_tree == nullptr ? -1 : bt_longest_key(index_tree);
}
