// SPDX-License-Identifier: MIT
// Insertion primitives shared by every step of insertion.
#pragma once

#include <cstdint>

#include "btree/node_entry.h"

// 1 when the entry, inserted at position, fits beside entries first ... last of the page; 0 when
// not. An entry whose key can share a neighbour's copy needs only a slot.
int16_t bt_range_fits(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                      int16_t position, int16_t first, int16_t last);

// 1 = no room for the entry at position, 0 = room, -1 = error. Position -1 in an inner page
// tests room for the separator the present leftmost child will need in slot 0.
int16_t bt_page_full(BTree* tree, const NodeEntry& entry, const uint8_t* page, int16_t position);

// bt_node_insert and, in a leaf, every cursor on the file kept on the entry it designated.
int16_t bt_insert_entry(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                        int16_t position);

// The pages one insertion may take in a sound tree of the given height, with room to spare: a
// split adds one page to a level, and a level splits at most once per insertion (its separator
// repair adds the one or two separators its children lack), and a new root adds one more.
// Without this bound a damaged tree whose level links loop makes the separator repair split page
// after page, each repair walking the longer level the last one left.
inline uint32_t bt_insertion_page_bound(int16_t height) {
    return 2u * static_cast<uint32_t>(height > 0 ? height : 0) + 4u;
}

// A pinned page for a new node: the most recently freed page, or a new page at the end of the
// file (written as zeros at once). Its old bytes are left; the caller writes a node header. The
// running insertion's page bound is taken down by one; past it, the tree is damaged
// (BT_E_DAMAGED at BT_AT_ALLOC) and no page is taken.
uint8_t* bt_page_alloc(BTree* tree, uint32_t* page_number);

// An empty node on a page from bt_page_alloc: leftmost child `leftmost` (BT_LEAF_MARK for a
// leaf), no level links, no entries, handed back changed; its number in *page_number. 1, or -1
// with bt_error_where `where` (bt_error the allocation's, or BT_E_PAGE_PUT).
int16_t bt_new_node(BTree* tree, uint32_t leftmost, int16_t where, uint32_t* page_number);
