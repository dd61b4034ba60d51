// SPDX-License-Identifier: MIT
// The page-number operations: each gets a page given by number, reads or writes one header
// field, finds the child to descend into or the leftmost leaf below it, or removes one entry with
// every handle's cursor kept on its entry.
#pragma once

#include <cstdint>

#include "btree/node_entry.h"

// bt_node_remove, then every cursor of every handle on the tree's file that stood in this leaf
// is kept on the entry it designated (or moved on past a removed last entry).
void bt_remove_entry(BTree* tree, uint32_t page_number, uint8_t* page, int16_t position);

// Page-number operations: each gets the page, reads or writes one field and hands it back.
// 1, or -1 with bt_error 6 / 8 / 9 at the operation's own step number.
int16_t bt_read_leftmost(BTree* tree, uint32_t page_number, uint32_t* leftmost);
int16_t bt_read_next(BTree* tree, uint32_t page_number, uint32_t* next);
int16_t bt_read_prev(BTree* tree, uint32_t page_number, uint32_t* prev);
int16_t bt_read_count(BTree* tree, uint32_t page_number, int16_t* count);
int16_t bt_write_next(BTree* tree, uint32_t page_number, uint32_t next);
int16_t bt_write_prev(BTree* tree, uint32_t page_number, uint32_t prev);
// One step down from a page met on the way down, at a level where a leaf must stand (bottom) or
// must not, from one get of the page: step->leaf tells which it is and, for an inner page,
// step->child is the child to descend into for the entry and step->position the position it
// hangs from (-1 = leftmost child). 1, or -1: BT_E_FREE_PAGE for a free page and BT_E_DAMAGED
// for a page of the other kind, both at `where` (only a damaged file has either).
struct DescentStep {
    bool leaf;         // the page is a leaf
    uint32_t child;    // inner page: the child to descend into
    int16_t position;  // inner page: the child's position, -1 = leftmost child
};
int16_t bt_descend_step(BTree* tree, const NodeEntry& entry, uint32_t page_number, bool bottom,
                        int16_t where, DescentStep* step);
// The position child hangs from in the inner page parent (-1 = leftmost child), trying
// *position first. 1 = found, 0 = child has no place in parent, -1 = error (at
// BT_AT_FIX_SEPARATORS, the step that needs it).
int16_t bt_position_in_parent(BTree* tree, uint32_t parent, uint32_t child, int16_t* position);
// The leaf reached by following leftmost-child fields (the page itself when it is a leaf). On
// failure *leaf holds the page number that failed.
int16_t bt_leftmost_leaf(BTree* tree, uint32_t page_number, uint32_t* leaf);
