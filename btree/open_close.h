// SPDX-License-Identifier: MIT
// Flushing and closing handles from inside the library, beside the public bt_flush and bt_close.
#pragma once

#include <cstdint>

#include "btree/tree.h"

// bt_flush and bt_close without touching bt_operation, for use inside other public calls.
int16_t bt_flush_tree(BTree* tree);
int16_t bt_close_tree(BTree* tree);

// Takes a handle whose close failed off the lists, closing its file when it was the last handle.
// Used by bt_exit, which must leave no handle behind.
void bt_drop_tree(BTree* tree);
