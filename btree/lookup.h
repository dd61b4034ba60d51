// SPDX-License-Identifier: MIT
// The pieces every tree operation shares: entry order, in-page search, descent, cursor reads.
#pragma once

#include <cstdint>

#include "btree/tree.h"

// -1, 0 or +1 for (key, value) before, equal to or after the entry: by the handle's comparison
// of the keys, then by value as signed 32-bit numbers.
int bt_compare_entry(const BTree* tree, const void* key, int16_t key_length, int32_t value,
                     const void* entry_key, int16_t entry_key_length, int32_t entry_value);

// Binary search of (key, value) in one page. 0 = the entry at *index equals it; -1 = the entry at
// *index is greater and every entry before it smaller; +1 = every entry is smaller and *index is
// the entry count.
int bt_page_search(const BTree* tree, const void* key, int16_t key_length, int32_t value,
                   const uint8_t* page, int16_t* index);

// Descends from the root and leaves the cursor on the first entry not less than (key, value).
// 1 = positioned; -3 = no such entry (cursor after the last); -1 = error.
int16_t bt_seek(BTree* tree, const void* key, int16_t key_length, int32_t value);

// 1 and *value set from the entry under the cursor; the cursor state when it is not on an entry;
// -1 on error.
int16_t bt_cursor_value(BTree* tree, int32_t* value);

// 1 when the key under the cursor equals key by the handle's comparison, 0 when not, -1 on error.
int16_t bt_cursor_key_equals(BTree* tree, const void* key, int16_t key_length);
