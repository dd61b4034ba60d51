// SPDX-License-Identifier: MIT
// The node split of a full page A: where it divides (by byte counts), the new sibling linked into
// A's level, and the entries moved across. How a split divides leaf and inner pages is described
// in split.cpp.
#pragma once

#include <cstdint>

#include "btree/node_entry.h"

// Split of a full page A, the entry's search position p (0 ... count). BT_INSERT_SPLIT or -1.
int16_t bt_split(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                 int16_t p);
int16_t bt_split_new_right(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                           int16_t p);
int16_t bt_split_new_left(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                          int16_t p);
int16_t bt_size_to_right(const BTree* tree, const NodeEntry& entry, const uint8_t* page, int16_t p,
                         int16_t s);
int16_t bt_size_to_left(const BTree* tree, const NodeEntry& entry, const uint8_t* page, int16_t p,
                        int16_t s);
// Allocates a page and links it into A's level right of A.
int16_t bt_add_right_sibling(BTree* tree, uint32_t page_number, uint8_t* page);
// Moves A's last m entries into A's (empty) right sibling.
int16_t bt_move_to_right(BTree* tree, uint32_t page_number, int16_t m);
