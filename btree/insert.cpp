// SPDX-License-Identifier: MIT
// bt_insert: the first insertion into an empty tree, and the way down from the root with the
// repair of each level on the way back up.
#include "btree/insert.h"

#include <algorithm>

#include "btree/insert_prims.h"
#include "btree/library.h"
#include "btree/node.h"
#include "btree/node_fields.h"
#include "btree/page_insert.h"
#include "btree/records.h"
#include "btree/separators.h"

int16_t bt_insert_first(BTree* tree, const NodeEntry& entry) {
    IndexFile* file = tree->file;
    uint32_t page_number = 0;
    if (bt_new_node(tree, BT_LEAF_MARK, BT_AT_INSERT_FIRST, &page_number) != 1) {
        return -1;
    }
    file->root_page = file->first_leaf = file->last_leaf = page_number;
    file->height = 1;
    return bt_page_insert(tree, entry, page_number, 0, 0) == 1 ? 1 : -1;
}

namespace {

// A key must fit the pool's buffers and also the file's pages, which may be smaller.
int16_t longest_key(const BTree* tree) {
    return static_cast<int16_t>(std::min<int>(bt_buffer_size_setting, tree->file->page_size) -
                                BT_KEY_OVERHEAD);
}

// Inserts below page, which sits at `level` (0 = the root) and hangs from parent_position of
// parent. Returns the outcome for page's level.
int16_t insert_below(BTree* tree, const NodeEntry& entry, uint32_t page, uint32_t parent,
                     int16_t parent_position, int level) {
    // Leaves stand exactly at the bottom level.
    DescentStep step{};
    if (bt_descend_step(tree, entry, page, level + 1 == tree->file->height, BT_AT_PAGE_INSERT,
                        &step) != 1) {
        return -1;
    }
    if (step.leaf) {
        return bt_page_insert(tree, entry, page, parent, parent_position);
    }
    const int16_t i = step.position;
    const uint32_t child = step.child;
    int16_t r = insert_below(tree, entry, child, page, i, level + 1);
    if (bt_insert_changed_level(r)) {
        r = bt_fix_separators(tree, page, i, parent);
    }
    return r;
}

}  // namespace

int16_t bt_insert_descend(BTree* tree, const NodeEntry& entry, uint32_t page, uint32_t parent,
                          int16_t parent_position) {
    return insert_below(tree, entry, page, parent, parent_position, 0);
}

int16_t bt_longest_key(BTree* tree) {
    bt_operation = BT_OP_LONGEST_KEY;
    return bt_validate(tree) == 1 ? longest_key(tree) : -1;
}

int16_t bt_insert(BTree* tree, const void* key, int16_t key_length, int32_t value,
                  int16_t duplicates) {
    bt_operation = BT_OP_INSERT;
    if (bt_validate(tree) != 1) {
        return -1;
    }
    ++tree->file->changes;  // a walk position taken before this call is stale
    // A key that cannot fit leaves the error words as they were, as the caller can ask
    // bt_longest_key first; a null key with a length is a broken call.
    if (key_length < 0 || key_length > longest_key(tree)) {
        return -1;
    }
    if (key == nullptr && key_length > 0) {
        return bt_fail(BT_E_KEY, BT_AT_VALIDATE);
    }
    const NodeEntry entry{static_cast<const uint8_t*>(key), key_length, value, duplicates, 0};
    tree->file->pages_to_add = bt_insertion_page_bound(tree->file->height);
    if (tree->file->root_page == 0) {
        return bt_insert_first(tree, entry);
    }
    const int16_t r = bt_insert_descend(tree, entry, tree->file->root_page, 0, 0);
    if (r == -1) {
        return -1;
    }
    if (bt_insert_changed_level(r) && bt_grow_root(tree) != 1) {
        return -1;
    }
    return 1;
}
