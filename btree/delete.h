// SPDX-License-Identifier: MIT
// Deletion: the descent to the leaf that must hold the entry, its removal, and the repair on the
// way back up: an emptied page is freed, an under-filled page is merged into a neighbour, an
// inner page drops the entries of freed children, and a root left with one child hands the root
// role to it. Pages only ever merge whole; freed pages go onto the file's free list.
//
// Step results: 1 done; BT_DELETE_FREED; -1 error.
#pragma once

#include <cstdint>

#include "btree/node_entry.h"

// Pages on the level below were freed: the caller removes their entries and looks at its own
// state.
constexpr int16_t BT_DELETE_FREED = 3;

int16_t bt_delete_from_root(BTree* tree, const NodeEntry& entry);
// Deletes below the inner page `page`, through its child `child` at `position` (the step down
// already chosen), and repairs `page` afterwards.
int16_t bt_delete_below(BTree* tree, const NodeEntry& entry, uint32_t page, uint32_t child,
                        int16_t position, uint32_t parent, int16_t parent_position);
int16_t bt_delete_in_leaf(BTree* tree, const NodeEntry& entry, uint32_t leaf, uint32_t parent,
                          int16_t parent_position);
int16_t bt_drop_freed_children(BTree* tree, uint32_t page, int16_t position, uint32_t parent,
                               int16_t parent_position);

// Unlinks a pinned page from its level and puts it on the free list: 0 in its leftmost-child
// field, the old free-list head in its previous-page field. The caller hands the page back.
int16_t bt_free_page(BTree* tree, uint32_t page_number, uint8_t* page);

// The root's only child becomes the root; a root without a child leaves the tree empty.
int16_t bt_collapse_root(BTree* tree);

// (page size - 16) * 3 / 4: a leaf using fewer bytes after a removal is offered for merging, and
// two pages merge when the merged page would use fewer.
int bt_merge_threshold(const BTree* tree);
