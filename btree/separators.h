// SPDX-License-Identifier: MIT
// Separator repair and root growth. Every inner slot holds as its (key, value) the first entry of
// the first leaf below its child; no separator is handed upward by a split. After a level reports
// a BT_INSERT_* outcome, its parent walks the chain of the level below from the child that was
// descended into and gives a separator to every page that lacks one; at the top a new root is put
// above a root level that has come to hold more than one page.
#pragma once

#include <cstdint>

#include "btree/tree.h"

// Gives every child of inner page P (and every page after them at that level up to P's right
// neighbour's first child) that lacks a slot one. i is the child descended into. The result is
// the outcome for P's level: 1, a BT_INSERT_* outcome or -1. parent is P's parent (0 for the
// root); P's place in it is looked up when a separator overflows P.
int16_t bt_fix_separators(BTree* tree, uint32_t page, int16_t i, uint32_t parent);

// Puts new roots above the root level until one root stands above the whole top level.
int16_t bt_grow_root(BTree* tree);

// Allocates a new root with the present root as its leftmost child; height + 1.
int16_t bt_new_root(BTree* tree);
