// SPDX-License-Identifier: MIT
// Lookup: the order of entries, the binary search inside one page, the descent from the root to
// a leaf position, reading the entry under the cursor, and bt_find.
#include "btree/lookup.h"

#include "btree/library.h"
#include "btree/node.h"
#include "btree/page_check.h"
#include "btree/pool.h"
#include "btree/records.h"

// Orders by key and, among equal keys, by value, so duplicates of a key have a fixed order: a key
// with value 5 comes before the same key with value 9.
int bt_compare_entry(const BTree* tree, const void* key, int16_t key_length, int32_t value,
                     const void* entry_key, int16_t entry_key_length, int32_t entry_value) {
    const int by_key = bt_tree_compare(tree, key, key_length, entry_key, entry_key_length);
    if (by_key != 0) {
        return by_key;
    }
    if (value == entry_value) {
        return 0;
    }
    // Compared instead of subtracted, because the difference of two 32-bit values can overflow.
    return value < entry_value ? -1 : 1;
}

// Returns 0 with index on the equal entry, -1 with index on the first greater entry, or 1 when no
// entry is greater, index then being the entry count. A page without entries, including an inner
// page whose count is -1, gives 1 and index 0, which bt_seek turns into the leftmost child.
int bt_page_search(const BTree* tree, const void* key, int16_t key_length, int32_t value,
                   const uint8_t* page, int16_t* index) {
    *index = 0;
    const int16_t count = bt_node_count(page);
    if (count <= 0) {
        return 1;
    }
    int lo = 0, hi = count - 1, mid = 0, r = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const uint8_t* slot = bt_slot(page, mid);
        r = bt_compare_entry(tree, key, key_length, value, bt_slot_key(page, slot),
                             bt_slot_key_length(slot), bt_slot_value(slot));
        if (r == 0) {
            *index = static_cast<int16_t>(mid);
            return 0;
        }
        if (r < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    // The last probe borders the gap where the entry belongs. Among 10, 20, 30, a search for 25
    // probes 20, then 30, and ends with r < 0 at mid 2, so the answer is 2. A search for 35 ends
    // with r > 0 at mid 2, giving 3, which equals the count, so 1 is returned.
    const int first_greater = r > 0 ? mid + 1 : mid;
    *index = static_cast<int16_t>(first_greater);
    return first_greater < count ? -1 : 1;
}

// Puts the cursor on the first entry not less than (key, value) and returns 1, or returns
// BT_CURSOR_AFTER_LAST when there is none. A return of 1 does not mean the key matched; the caller
// has to compare. On -1 the cursor keeps its former position.
int16_t bt_seek(BTree* tree, const void* key, int16_t key_length, int32_t value) {
    IndexFile* file = tree->file;
    uint32_t page_number = file->root_page;
    if (page_number == 0) {
        tree->cursor = {BT_CURSOR_AFTER_LAST, BT_NO_PAGE, -1};
        return BT_CURSOR_AFTER_LAST;
    }
    // A descent meets one page per level; more levels than the tree's height mean a damaged file.
    for (int level = 0;; ++level) {
        if (level >= file->height) {
            return bt_fail(BT_E_DAMAGED, BT_AT_SEEK);
        }
        uint8_t* page = bt_node_get(tree, page_number, PageKind::any, BT_AT_SEEK);
        if (page == nullptr) {
            return -1;
        }
        // The page was fetched as PageKind::any, so a free page is told apart here, before its
        // leftover bytes are read as a node.
        if (bt_node_leftmost(page) == BT_FREE_MARK) {
            bt_page_release(file->page_file, page);
            return bt_fail(BT_E_FREE_PAGE, BT_AT_SEEK);
        }
        if (bt_node_is_leaf(page) != (level + 1 == file->height)) {
            // Leaves stand exactly at the bottom level.
            bt_page_release(file->page_file, page);
            return bt_fail(BT_E_DAMAGED, BT_AT_SEEK);
        }
        int16_t i = 0;
        const int r = bt_page_search(tree, key, key_length, value, page, &i);
        if (!bt_node_is_leaf(page)) {
            uint32_t child;
            // A slot's child holds entries from that slot's own upward, so an exact match goes
            // into its child; otherwise the slot before the first greater one is taken. With
            // separators 10 and 20, a search for 5 goes to the leftmost child, 15 to the child of
            // 10, and 20 or 25 to the child of 20.
            if (r == 0) {
                child = bt_slot_child(bt_slot(page, i));
            } else {
                child = i == 0 ? bt_node_leftmost(page) : bt_slot_child(bt_slot(page, i - 1));
            }
            // The child number is already copied out, so the page can go back before the next is
            // fetched; the descent holds one page at a time.
            bt_page_release(file->page_file, page);
            page_number = child;
            continue;
        }
        // Everything in this leaf is smaller, so the entry sought is the first of the next leaf.
        // This happens when the target falls between a leaf's last entry and the separator of its
        // right neighbour.
        if (r > 0) {
            const uint32_t next = bt_node_next(page);
            bt_page_release(file->page_file, page);
            if (next == 0) {
                tree->cursor = {BT_CURSOR_AFTER_LAST, BT_NO_PAGE, -1};
                return BT_CURSOR_AFTER_LAST;
            }
            tree->cursor = {BT_CURSOR_ON_ENTRY, next, 0};
            return 1;
        }
        tree->cursor = {BT_CURSOR_ON_ENTRY, page_number, i};
        bt_page_release(file->page_file, page);
        return 1;
    }
}

namespace {

// The leaf under the cursor, pinned, when the cursor's index lies inside it. Holds nothing on
// failure: the page's own error, or BT_E_CURSOR at `where` for an index outside the page, which
// is handed back first.
PinnedPage cursor_leaf(BTree* tree, int16_t where) {
    PinnedPage leaf = bt_node_pin(tree, tree->cursor.page, PageKind::leaf, where);
    if (leaf.held() &&
        (tree->cursor.index < 0 || tree->cursor.index >= bt_node_count(leaf.data()))) {
        leaf = PinnedPage();
        bt_fail(BT_E_CURSOR, where);
    }
    return leaf;
}

}  // namespace

int16_t bt_cursor_value(BTree* tree, int32_t* value) {
    if (tree->cursor.state != BT_CURSOR_ON_ENTRY) {
        return tree->cursor.state;
    }
    PinnedPage leaf = cursor_leaf(tree, BT_AT_CURSOR_VALUE);
    if (!leaf.held()) {
        return -1;
    }
    *value = bt_slot_value(bt_slot(leaf.data(), tree->cursor.index));
    return leaf.give_back();
}

int16_t bt_cursor_key_equals(BTree* tree, const void* key, int16_t key_length) {
    // The guard hands the leaf back when the call returns; a failed release leaves the answer.
    const PinnedPage leaf = cursor_leaf(tree, BT_AT_CURSOR_KEY);
    const uint8_t* page = leaf.data();
    if (page == nullptr) {
        return -1;
    }
    const uint8_t* slot = bt_slot(page, tree->cursor.index);
    const int16_t equal = bt_tree_compare(tree, key, key_length, bt_slot_key(page, slot),
                                          bt_slot_key_length(slot)) == 0;
    return equal;
}

int16_t bt_find(BTree* tree, const void* key, int16_t key_length, int32_t* value) {
    bt_operation = BT_OP_FIND;
    if (bt_validate(tree) != 1) {
        return -1;
    }
    if (key_length < 0 || (key == nullptr && key_length > 0)) {
        return bt_fail(BT_E_KEY, BT_AT_VALIDATE);
    }
    const int16_t r = bt_seek(tree, key, key_length, 0);
    if (r == BT_CURSOR_AFTER_LAST) {
        return BT_NOT_FOUND_AT_END;
    }
    if (r != 1) {
        return -1;
    }
    if (bt_cursor_value(tree, value) == -1) {
        return -1;
    }
    const int16_t equal = bt_cursor_key_equals(tree, key, key_length);
    if (equal < 0) {
        return -1;
    }
    return equal ? BT_FOUND : BT_NOT_FOUND;
}
