// SPDX-License-Identifier: MIT
// Counting the entries of the open index (see index_count.h).
#include "scan/index_count.h"

#include <string>

#include "scan/index_adapter.h"

int64_t index_entry_count() {
    if (index_tree == nullptr) {
        return -1;
    }
    // A buffer of the pool's buffer size holds every key the index can hold.
    std::string buffer(static_cast<size_t>(bt_buffer_size()), '\0');
    BTEntry entry{buffer.data(), static_cast<int16_t>(buffer.size()), 0, 0};
    int64_t count = 0;
    int16_t step = bt_walk_first(index_tree, "", 0, &entry);
    while (step == 1) {
        ++count;
        step = bt_walk_next(index_tree, &entry);
    }
    return step == BT_NOT_FOUND_AT_END ? count : -1;
}
