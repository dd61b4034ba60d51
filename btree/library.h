// SPDX-License-Identifier: MIT
// The library-wide state: the one pool, its settings, and the lists of live handles and files.
// Everything starts zero or null; bt_pool null means the library is not initialised.
#pragma once

#include <cstdint>

#include "btree/format.h"

struct PagePool;
struct BTree;
struct IndexFile;

extern PagePool* bt_pool;                // the page buffer pool; null = not initialised
extern int16_t bt_buffer_size_setting;   // bytes per buffer after defaults; 0 = not initialised
extern int16_t bt_buffer_count_setting;  // buffers in the pool; 0 = not initialised
extern BTree* bt_open_trees;             // open handles, most recently opened first
extern IndexFile* bt_open_files;         // one record per open file name, newest first

// Bytes a page needs beside one key: the node header and one inner slot.
constexpr int16_t BT_KEY_OVERHEAD = BT_NODE_HEADER_BYTES + BT_INNER_SLOT_BYTES;
static_assert(BT_KEY_OVERHEAD == 28, "the largest key a page size allows is part of the format");

// Sets bt_error and bt_error_where together; returns -1 so a failing step can `return bt_fail(..)`.
int16_t bt_fail(int16_t error, int16_t where);
