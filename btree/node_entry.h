// SPDX-License-Identifier: MIT
// The entry record every insertion and deletion step passes around: a key, its value, the
// duplicates setting and, for an inner page, the child. A shared type file: the operations on
// entries of a page image are declared in node_edit.h, those on a page given by number in
// node_fields.h.
#pragma once

#include <cstdint>

#include "btree/tree.h"

struct NodeEntry {
    const uint8_t* key;  // the key bytes, not terminated
    int16_t key_length;  // number of key bytes, 0 allowed
    int32_t value;       // the entry's value
    int16_t duplicates;  // the caller's duplicates setting; separators carry 1
    uint32_t child;      // child page, for an entry that goes into an inner page
};

// The page size of the tree's file.
inline int16_t bt_tree_page_size(const BTree* tree) {
    return tree->file->page_size;
}
