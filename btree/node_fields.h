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
// The child of an inner page to descend into for the entry, and the position it hangs from
// (-1 = leftmost child); 0xFFFFFFFF on error.
uint32_t bt_child_for(BTree* tree, const NodeEntry& entry, uint32_t page_number, int16_t* position);
// The kind of a page met on the way down, at a level where a leaf must stand (bottom) or must
// not: *leaf receives which it is. 1, or -1: BT_E_FREE_PAGE for a free page and BT_E_DAMAGED for
// a page of the other kind, both at `where` (only a damaged file has either).
int16_t bt_descend_kind(BTree* tree, uint32_t page_number, bool bottom, int16_t where, bool* leaf);
// The leaf reached by following leftmost-child fields (the page itself when it is a leaf). On
// failure *leaf holds the page number that failed.
int16_t bt_leftmost_leaf(BTree* tree, uint32_t page_number, uint32_t* leaf);
