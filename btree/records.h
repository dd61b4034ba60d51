// SPDX-License-Identifier: MIT
// The live-record lists of handles and files: every pointer handed to the library is found on
// its list before it is used, so an unknown pointer is reported instead of followed.
#pragma once

#include <cstdint>

#include "btree/tree.h"

IndexFile* bt_file_find(const char* name);
IndexFile* bt_file_new(const char* name);
int16_t bt_file_free(IndexFile* file);
int16_t bt_file_valid(const IndexFile* file);
BTree* bt_handle_new(bt_compare_fn compare, IndexFile* file);
int16_t bt_handle_free(BTree* tree);
int16_t bt_handle_valid(const BTree* tree);

// Validates a handle and its IndexFile as the first step of every public call that takes one:
// 1, or -1 with BT_E_TREE_UNKNOWN / BT_E_FILE_UNKNOWN at BT_AT_VALIDATE.
int16_t bt_validate(const BTree* tree);
