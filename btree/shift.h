// SPDX-License-Identifier: MIT
// Sibling redistribution: before a full page splits, it gives entries to its right sibling,
// then to its left sibling, but only to a sibling under the same parent.
//
// Results: -1 error; 1 nothing moved and the entry not placed; BT_INSERT_SHIFTED entries moved, the
// entry not placed; BT_INSERT_SHIFT_PLACED the entry placed, in the page or in the sibling. On
// both the parent's separator of the right-hand page of the pair has been removed, for the level
// above to rebuild.
#pragma once

#include <cstdint>

#include "btree/node_entry.h"
#include "btree/page_insert.h"

// P is the pinned full page page_number, p the entry's position in it (-1 in an inner page: the
// entry's child would become the leftmost child). parent is P's parent page (0 = P is the root, or
// P's place in its parent is not known: nothing moves), parent_position the slot P hangs from (-1 =
// leftmost). A sibling the level links and the parent do not agree on is damage (BT_E_DAMAGED),
// found before anything is written.
int16_t bt_shift_right(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                       int16_t p, uint32_t parent, int16_t parent_position);
int16_t bt_shift_left(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                      int16_t p, uint32_t parent, int16_t parent_position);
