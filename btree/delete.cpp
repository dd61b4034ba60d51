// SPDX-License-Identifier: MIT
// bt_delete: descent, removal in the leaf, freeing pages, dropping the entries of freed
// children, and the collapse of the root.
#include "btree/delete.h"

#include "btree/library.h"
#include "btree/merge.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/pool.h"
#include "btree/records.h"

namespace {

uint32_t child_at(const uint8_t* page, int position) {
    return position < 0 ? bt_node_leftmost(page) : bt_slot_child(bt_slot(page, position));
}

// 1 when the child at position exists and is marked free, 0 when not, -1 on error.
int16_t child_is_free(BTree* tree, const uint8_t* page, int position) {
    if (position > bt_node_count(page) - 1) {
        return 0;
    }
    uint32_t kind = 0;
    if (bt_read_leftmost(tree, child_at(page, position), &kind) != 1) {
        return -1;
    }
    return kind == BT_FREE_MARK ? 1 : 0;
}

}  // namespace

int bt_merge_threshold(const BTree* tree) {
    return (bt_tree_page_size(tree) - 16) * 3 / 4;
}

int16_t bt_delete(BTree* tree, const void* key, int16_t key_length, int32_t value) {
    bt_operation = BT_OP_DELETE;
    if (bt_validate(tree) != 1) {
        return -1;
    }
    ++tree->file->changes;  // a walk position taken before this call is stale
    if (key_length < 0 || (key == nullptr && key_length > 0)) {
        return bt_fail(BT_E_KEY, BT_AT_VALIDATE);
    }
    const NodeEntry entry{static_cast<const uint8_t*>(key), key_length, value, 0, 0};
    if (tree->file->root_page == 0) {
        return bt_fail(BT_E_EMPTY_TREE, BT_AT_DELETE_EMPTY);
    }
    return bt_delete_from_root(tree, entry);
}

int16_t bt_delete_from_root(BTree* tree, const NodeEntry& entry) {
    const uint32_t root = tree->file->root_page;
    DescentStep step{};
    if (bt_descend_step(tree, entry, root, tree->file->height == 1, BT_AT_DELETE_ROOT, &step) !=
        1) {
        return -1;
    }
    int16_t r;
    if (step.leaf) {
        r = bt_delete_in_leaf(tree, entry, root, 0, 0);
    } else {
        r = bt_delete_below(tree, entry, root, step.child, step.position, 0, 0);
    }
    if (r == BT_DELETE_FREED) {
        r = bt_collapse_root(tree);
    }
    return r;
}

namespace {

// bt_delete_below for a page at `level` (0 = the root).
int16_t delete_below(BTree* tree, const NodeEntry& entry, uint32_t page, uint32_t child, int16_t p,
                     uint32_t parent, int16_t parent_position, int level) {
    // Leaves stand exactly at the bottom level.
    DescentStep step{};
    if (bt_descend_step(tree, entry, child, level + 2 == tree->file->height, BT_AT_DELETE_LEAF,
                        &step) != 1) {
        return -1;
    }
    int16_t r;
    if (step.leaf) {
        r = bt_delete_in_leaf(tree, entry, child, page, p);
    } else {
        r = delete_below(tree, entry, child, step.child, step.position, page, p, level + 1);
    }
    if (r == BT_DELETE_FREED) {
        r = bt_drop_freed_children(tree, page, p, parent, parent_position);
    }
    return r;
}

}  // namespace

int16_t bt_delete_below(BTree* tree, const NodeEntry& entry, uint32_t page, uint32_t child,
                        int16_t position, uint32_t parent, int16_t parent_position) {
    return delete_below(tree, entry, page, child, position, parent, parent_position, 0);
}

int16_t bt_delete_in_leaf(BTree* tree, const NodeEntry& entry, uint32_t leaf, uint32_t parent,
                          int16_t parent_position) {
    PinnedPage pin = bt_node_pin(tree, leaf, PageKind::leaf, BT_AT_DELETE_LEAF);
    uint8_t* page = pin.data();
    if (page == nullptr) {
        return -1;
    }
    int16_t position = 0;
    if (bt_node_find_entry(tree, entry, page, &position) != 0) {
        return bt_fail(BT_E_NOT_IN_LEAF, BT_AT_DELETE_LEAF);
    }
    int16_t r = 1;
    const bool last_entry = bt_node_count(page) <= 1;
    bt_remove_entry(tree, leaf, page, position);
    pin.mark_changed();
    if (last_entry) {
        if (bt_free_page(tree, leaf, page) != 1) {
            return -1;
        }
        r = BT_DELETE_FREED;
    } else if (bt_node_used_bytes(tree, page) < bt_merge_threshold(tree)) {
        // The merge reaches this leaf through the pool (the same buffer) and may empty and free
        // it before it is handed back below.
        const int16_t merged = bt_merge_around(tree, parent, parent_position);
        if (merged == -1 || merged == BT_DELETE_FREED) {
            r = merged;
        }
    }
    if (r == -1) {
        return -1;
    }
    return pin.give_back() == 1 ? r : -1;
}

int16_t bt_free_page(BTree* tree, uint32_t page_number, uint8_t* page) {
    IndexFile* file = tree->file;
    const uint32_t prev = bt_node_prev(page);
    const uint32_t next = bt_node_next(page);
    if (bt_node_is_leaf(page)) {
        if (prev == 0) {
            file->first_leaf = next;
        }
        if (next == 0) {
            file->last_leaf = prev;
        }
    }
    if (prev != 0 && bt_write_next(tree, prev, next) != 1) {
        return -1;
    }
    if (next != 0 && bt_write_prev(tree, next, prev) != 1) {
        return -1;
    }
    bt_put_u32(page + BT_NODE_PREV, file->free_list);
    bt_put_u32(page + BT_NODE_LEFTMOST, BT_FREE_MARK);
    file->free_list = page_number;
    return 1;
}

int16_t bt_drop_freed_children(BTree* tree, uint32_t page_number, int16_t position, uint32_t parent,
                               int16_t parent_position) {
    PinnedPage pin = bt_node_pin(tree, page_number, PageKind::inner, BT_AT_DROP_FREED);
    uint8_t* page = pin.data();
    if (page == nullptr) {
        return -1;
    }
    // The freed pages are the descended child and the page right after it; the first of them is
    // one of the first two positions tried.
    int j = position <= 0 ? -1 : position - 1;
    const int16_t first_free = child_is_free(tree, page, j);
    if (first_free == -1) {
        return -1;
    }
    if (first_free == 0) {
        const int16_t second_free = child_is_free(tree, page, j + 1);
        if (second_free == -1) {
            return -1;
        }
        j += second_free == 1 ? 1 : 2;
    }
    // X, the first live child after the freed run: the freed pages are already unlinked from
    // their level, so the link before the run skips them.
    uint32_t live = 0;
    if (j == -1) {
        live = bt_node_count(page) >= 1 ? child_at(page, 0) : 0;
    } else if (bt_read_next(tree, child_at(page, j - 1), &live) != 1) {
        return -1;
    }
    // From here on the page counts as changed, removed entries or not, as it always has.
    pin.mark_changed();
    while (bt_node_count(page) > j && child_at(page, j) != live) {
        bt_node_remove(page, j);
    }
    int16_t r = 1;
    const int16_t count = bt_node_count(page);
    if (parent == 0) {
        // A root left with one child hands the root role down; one left with none is empty.
        if (count <= 0) {
            r = BT_DELETE_FREED;
        }
    } else if (count == -1) {
        if (bt_free_page(tree, page_number, page) != 1) {
            return -1;
        }
        r = BT_DELETE_FREED;
    }
    if (pin.give_back() != 1) {
        return -1;
    }
    if (parent != 0 && r == 1) {
        return bt_merge_around(tree, parent, parent_position);
    }
    return r;
}

int16_t bt_collapse_root(BTree* tree) {
    IndexFile* file = tree->file;
    const uint32_t old_root = file->root_page;
    PinnedPage pin = bt_node_pin(tree, old_root, PageKind::any, BT_AT_COLLAPSE_ROOT);
    uint8_t* root = pin.data();
    if (root == nullptr) {
        return -1;
    }
    pin.mark_changed();
    int16_t r = 1;
    if (bt_node_leftmost(root) == BT_FREE_MARK) {
        // The root was a leaf and went with its last entry.
        file->root_page = 0;
        file->height = 0;
    } else if (bt_node_count(root) == -1) {
        // An inner root whose only child was freed: nothing is left.
        r = bt_free_page(tree, old_root, root);
        file->root_page = file->first_leaf = file->last_leaf = 0;
        file->height = 0;
    } else {
        file->root_page = bt_node_leftmost(root);
        r = bt_free_page(tree, old_root, root);
        --file->height;
    }
    if (r == -1) {
        return -1;
    }
    return pin.give_back() == 1 ? r : -1;
}
