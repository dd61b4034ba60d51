// SPDX-License-Identifier: MIT
// The live-record lists of handles and files: every pointer handed to the library is found on
// its list before it is used, so an unknown pointer is reported instead of followed.
#include "btree/records.h"

#include <cassert>
#include <new>

#include "btree/library.h"
#include "btree/live_list.h"
#include "btree/pool.h"

// Walks the list from its head, so the newest record comes first; a miss returns null without
// reporting an error.
IndexFile* bt_file_find(const char* name) {
    for (IndexFile* file = bt_open_files; file != nullptr; file = file->link) {
        if (file->name == name) {
            return file;
        }
    }
    return nullptr;
}

IndexFile* bt_file_new(const char* name) {
    IndexFile* file = nullptr;
    try {
        file = new IndexFile{};
        file->name = name;
    } catch (const std::bad_alloc&) {
        delete file;
        bt_fail(BT_E_NO_MEMORY, BT_AT_FILE_NEW);
        return nullptr;
    }
    bt_put_on_list(bt_open_files, file);
    return file;
}

// Handles that still point to this record stay on bt_open_trees; bt_validate checks their file
// separately.
int16_t bt_file_free(IndexFile* file) {
    if (!bt_take_off_list(bt_open_files, file)) {
        return bt_fail(BT_E_FILE_UNKNOWN, BT_AT_VALIDATE);
    }
    delete file;
    return 1;
}

int16_t bt_file_valid(const IndexFile* file) {
    return file != nullptr && bt_on_list(bt_open_files, file) ? 1 : 0;
}

BTree* bt_handle_new(bt_compare_fn compare, IndexFile* file) {
    auto* tree = new (std::nothrow) BTree{};
    if (tree == nullptr) {
        bt_fail(BT_E_NO_MEMORY, BT_AT_HANDLE_NEW);
        return nullptr;
    }
    tree->file = file;
    tree->compare = compare;
    tree->cursor = {BT_CURSOR_UNSET, BT_NO_PAGE, -1};
    tree->walk = {BT_CURSOR_UNSET, BT_NO_PAGE, -1};
    bt_put_on_list(bt_open_trees, tree);
    return tree;
}

int16_t bt_handle_free(BTree* tree) {
    if (!bt_take_off_list(bt_open_trees, tree)) {
        return bt_fail(BT_E_TREE_UNKNOWN, BT_AT_HANDLE_FREE);
    }
    delete tree;
    return 1;
}

int16_t bt_handle_valid(const BTree* tree) {
    return tree != nullptr && bt_on_list(bt_open_trees, tree) ? 1 : 0;
}

int16_t bt_validate(const BTree* tree) {
    // Every page got in a public call is handed back before it returns.
    assert(bt_pool == nullptr || bt_pool->pinned == 0);
    if (!bt_handle_valid(tree)) {
        return bt_fail(BT_E_TREE_UNKNOWN, BT_AT_VALIDATE);
    }
    if (!bt_file_valid(tree->file)) {
        return bt_fail(BT_E_FILE_UNKNOWN, BT_AT_VALIDATE);
    }
    return 1;
}
