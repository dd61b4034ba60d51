// SPDX-License-Identifier: MIT
// Sibling merge: every entry of the right page B of a pair moves to the end of the left page A
// and B is freed. For inner pages A also receives a separator slot for B's leftmost child: the
// first entry of the first leaf below it.
//
// Results: 1 nothing merged or freed; BT_DELETE_FREED pages were freed; -1 error.
#pragma once

#include <cstdint>

#include "btree/delete.h"

// Offers the child at position p of inner page q (0 = none: the root) to its left neighbour,
// then the page left standing to its right neighbour.
int16_t bt_merge_around(BTree* tree, uint32_t q, int16_t p);
// The fit test for the pair (left, right) and, when it passes, the merge. A pair that the level
// links do not join both ways is damage (BT_E_DAMAGED at BT_AT_MERGE), found before any write.
int16_t bt_merge_if_fits(BTree* tree, uint32_t left, uint32_t right);
// Bytes the merged page would use; -1 on error.
int16_t bt_merged_bytes(BTree* tree, uint32_t left, uint32_t right);
// Slot and key bytes of one page's entries; -1 on error.
int16_t bt_page_entry_bytes(BTree* tree, uint32_t page_number);
// What key sharing at the seam, and an inner merge's separator, add to the merged size.
int16_t bt_merge_key_adjust(BTree* tree, uint32_t left, uint32_t right, int16_t* adjust);
// Moves all of B's entries into its left neighbour and frees B.
int16_t bt_merge_into_left(BTree* tree, uint32_t right);
// Moves B's first n entries (for an inner page, the leftmost child counts as one) to A's end.
int16_t bt_move_entries_left(BTree* tree, uint32_t right, int16_t n);
