// SPDX-License-Identifier: MIT
// Inserting one entry into the page with a given number: duplicate checks, the fit test and the
// overflow policy (give entries to a sibling, else split; the split itself is in split.h).
//
// Outcomes, which the level above acts on: -1 error (bt_error and bt_error_where set), 1 the entry
// is in the page and no other page changed, or one of the BT_INSERT_* outcomes below, on which the
// level above repairs its separators; at the root the tree grows.
//
// A split never touches the parent: the new page gets its separator, the first entry of the first
// leaf below it, when the level above repairs itself.
#pragma once

#include <cstdint>

#include "btree/node_entry.h"

// The page was split: a new page stands right of it in its level and has no separator in the
// parent yet; the entry is in one of the two.
constexpr int16_t BT_INSERT_SPLIT = 2;
// Entries moved between the page and a sibling under the same parent (the parent's separator of
// the right-hand page was removed), then the entry went into the page.
constexpr int16_t BT_INSERT_SHIFTED = 4;
// The sibling move placed the entry itself, in the page or in the sibling.
constexpr int16_t BT_INSERT_SHIFT_PLACED = 5;

// Whether an outcome leaves the level above with separators to repair.
inline bool bt_insert_changed_level(int16_t outcome) {
    return outcome == BT_INSERT_SPLIT || outcome == BT_INSERT_SHIFTED ||
           outcome == BT_INSERT_SHIFT_PLACED;
}

// A parent position that is looked up in the parent only when the page overflows, the one case
// that needs it: a page without a place there is then treated as having no parent.
constexpr int16_t BT_POSITION_UNKNOWN = INT16_MIN;

// parent = 0 means the page is the root, or that its place in the parent is not known; then no
// entry moves to a sibling. parent_position is the slot the page hangs from (-1 = leftmost), or
// BT_POSITION_UNKNOWN.
int16_t bt_page_insert(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint32_t parent,
                       int16_t parent_position);

// 1 when a neighbour of the position has an equal key and the entry's duplicates flag is 0.
int16_t bt_key_taken(const BTree* tree, const NodeEntry& entry, const uint8_t* leaf,
                     int16_t position);

// The order (-1, 0, +1) of the entry against the first entry below the inner page's leftmost
// child; -1 when the page has no child yet. 1, or -1 on error.
int16_t bt_before_leftmost(BTree* tree, const NodeEntry& entry, const uint8_t* page,
                           int16_t* order);

int16_t bt_overflow(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                    int16_t p, uint32_t parent, int16_t parent_position);
