// SPDX-License-Identifier: MIT
// The insertion driver's steps, under bt_insert.
#pragma once

#include <cstdint>

#include "btree/node_entry.h"

// Insertion into an empty tree: one new leaf becomes root, first and last leaf. 1 or -1.
int16_t bt_insert_first(BTree* tree, const NodeEntry& entry);

// Inserts below the root page (a leaf: into it), going down one level at a time and repairing
// each level's separators when the level below reports a BT_INSERT_* outcome. Returns the outcome
// for the page's level.
int16_t bt_insert_descend(BTree* tree, const NodeEntry& entry, uint32_t page, uint32_t parent,
                          int16_t parent_position);
