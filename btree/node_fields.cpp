// SPDX-License-Identifier: MIT
// Page-number operations: one header field of a page given by number, the child to descend into,
// the leftmost leaf below a page, and the removal that keeps every handle's cursors valid.
#include "btree/node_fields.h"

#include "btree/library.h"
#include "btree/lookup.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/page_check.h"
#include "btree/pool.h"

namespace {

// Gets a page of the expected kind, hands its image to `read`, releases it.
template <typename Read>
int16_t read_field(BTree* tree, uint32_t page_number, PageKind kind, int16_t where, Read read) {
    PinnedPage page = bt_node_pin(tree, page_number, kind, where);
    // On a failed pin the reader is not run, so the caller's output variable keeps its old value.
    if (!page.held()) {
        return -1;
    }
    read(static_cast<const uint8_t*>(page.data()));
    // The reader has already run by now, so when the release itself fails the result is -1 even
    // though the output was written; callers go by the return value alone.
    return page.give_back();
}

int16_t read_u32_field(BTree* tree, uint32_t page_number, PageKind kind, int offset,
                       uint32_t* value, int16_t where) {
    return read_field(tree, page_number, kind, where,
                      [&](const uint8_t* page) { *value = bt_get_u32(page + offset); });
}

int16_t write_u32_field(BTree* tree, uint32_t page_number, int offset, uint32_t value,
                        int16_t where) {
    PinnedPage page = bt_node_pin(tree, page_number, PageKind::node, where);
    if (!page.held()) {
        return -1;
    }
    // The image is edited while pinned and marked changed before it is handed back, since after
    // the release the pointer may no longer be used.
    bt_put_u32(page.data() + offset, value);
    page.mark_changed();
    return page.give_back();
}

}  // namespace

int16_t bt_read_leftmost(BTree* tree, uint32_t page_number, uint32_t* leftmost) {
    // The raw field is passed on, so the result may be BT_LEAF_MARK or BT_FREE_MARK instead of a
    // page number, and the caller has to test for both.
    return read_u32_field(tree, page_number, PageKind::any, BT_NODE_LEFTMOST, leftmost,
                          BT_AT_READ_LEFTMOST);
}

int16_t bt_read_next(BTree* tree, uint32_t page_number, uint32_t* next) {
    return read_u32_field(tree, page_number, PageKind::node, BT_NODE_NEXT, next, BT_AT_READ_NEXT);
}

int16_t bt_read_prev(BTree* tree, uint32_t page_number, uint32_t* prev) {
    return read_u32_field(tree, page_number, PageKind::node, BT_NODE_PREV, prev, BT_AT_READ_PREV);
}

int16_t bt_read_count(BTree* tree, uint32_t page_number, int16_t* count) {
    // A count of -1 is a legal value for an inner page without a child, so failure shows only in
    // the return value.
    return read_field(tree, page_number, PageKind::node, BT_AT_READ_COUNT,
                      [&](const uint8_t* page) { *count = bt_node_count(page); });
}

int16_t bt_write_next(BTree* tree, uint32_t page_number, uint32_t next) {
    return write_u32_field(tree, page_number, BT_NODE_NEXT, next, BT_AT_WRITE_NEXT);
}

int16_t bt_write_prev(BTree* tree, uint32_t page_number, uint32_t prev) {
    return write_u32_field(tree, page_number, BT_NODE_PREV, prev, BT_AT_WRITE_PREV);
}

int16_t bt_descend_step(BTree* tree, const NodeEntry& entry, uint32_t page_number, bool bottom,
                        int16_t where, DescentStep* step) {
    PinnedPage pin = bt_node_pin(tree, page_number, PageKind::any, BT_AT_READ_LEFTMOST);
    const uint8_t* page = pin.data();
    if (page == nullptr) {
        return -1;
    }
    const uint32_t leftmost = bt_node_leftmost(page);
    // This test comes before the kind test, because a free page would otherwise pass for an inner
    // page and its mark would be followed as a child number.
    if (leftmost == BT_FREE_MARK) {
        pin.give_back();
        return bt_fail(BT_E_FREE_PAGE, where);
    }
    step->leaf = leftmost == BT_LEAF_MARK;
    if (step->leaf != bottom) {
        pin.give_back();
        return bt_fail(BT_E_DAMAGED, where);
    }
    if (!step->leaf && page_number == 0) {
        pin.give_back();  // the header page, which no sound link names
        return bt_fail(BT_E_DAMAGED, BT_AT_CHILD_FOR);
    }
    if (!step->leaf) {
        // The slot equal to the entry, else the last slot before it, else the leftmost child.
        int16_t p = 0;
        // A nonzero result leaves p at the slot where the entry would go, so the child to its left
        // covers it. With keys 10, 20, 30, entry 25 gives p = 2, then 1, the child of key 20;
        // entry 5 gives 0, then -1, the leftmost child.
        if (bt_node_find_entry(tree, entry, page, &p) != 0) {
            --p;
        }
        step->position = p;
        step->child = p < 0 ? leftmost : bt_slot_child(bt_slot(page, p));
    }
    // For a leaf, child and position were not set.
    return pin.give_back();
}

int16_t bt_position_in_parent(BTree* tree, uint32_t parent, uint32_t child, int16_t* position) {
    PinnedPage pin = bt_node_pin(tree, parent, PageKind::inner, BT_AT_FIX_SEPARATORS);
    const uint8_t* page = pin.data();
    if (page == nullptr) {
        return -1;
    }
    int16_t found = 0;
    const int16_t count = bt_node_count(page);
    // The caller's guess is range-checked before the slot is read, so a stale position only costs
    // the scan below.
    if (*position >= 0 && *position < count && bt_slot_child(bt_slot(page, *position)) == child) {
        found = 1;
    } else if (count >= 0 && bt_node_leftmost(page) == child) {
        *position = -1;
        found = 1;
    }
    for (int16_t i = 0; !found && i < count; ++i) {
        if (bt_slot_child(bt_slot(page, i)) == child) {
            *position = i;
            found = 1;
        }
    }
    // When the child is not found, *position still holds the caller's guess.
    return pin.give_back() == 1 ? found : -1;
}

int16_t bt_leftmost_leaf(BTree* tree, uint32_t page_number, uint32_t* leaf) {
    // A well-formed tree reaches a leaf within its height; the bound keeps a damaged file whose
    // leftmost children form a cycle from holding the call for ever.
    for (int level = 0; level <= tree->file->height; ++level) {
        *leaf = page_number;
        uint32_t leftmost = 0;
        // The field is copied out and the page released before the next level is read, so the walk
        // holds one page at a time.
        if (read_field(tree, page_number, PageKind::any, BT_AT_LEFTMOST_LEAF,
                       [&](const uint8_t* page) { leftmost = bt_node_leftmost(page); }) != 1) {
            return -1;
        }
        if (leftmost == BT_LEAF_MARK) {
            return 1;
        }
        if (leftmost == BT_FREE_MARK) {
            return bt_fail(BT_E_FREE_PAGE, BT_AT_LEFTMOST_LEAF);
        }
        page_number = leftmost;
    }
    // With height 2, this is reached after three pages without a leaf; *leaf names the third.
    return bt_fail(BT_E_DAMAGED, BT_AT_LEFTMOST_LEAF);
}

void bt_remove_entry(BTree* tree, uint32_t page_number, uint8_t* page, int16_t position) {
    bt_node_remove(page, position);
    if (!bt_node_is_leaf(page)) {
        return;
    }
    // Taken after the removal, so this is the new count, and an index equal to it lies one past
    // the last entry.
    const int16_t count = bt_node_count(page);
    const uint32_t next = bt_node_next(page);
    // Removing slot 1 of four moves a cursor at 3 to 2, while one at 1 stays and now designates
    // the following entry. Removing slot 3 leaves a cursor there equal to the new count 3, so it
    // goes on to slot 0 of the next leaf, or after the last entry when there is none.
    bt_move_cursors(tree, page_number, [&](BTreeCursor& cursor) {
        if (cursor.index > position) {
            --cursor.index;
        }
        if (cursor.index == count) {
            if (next != 0) {
                cursor = {cursor.state, next, 0};
            } else {
                cursor = {BT_CURSOR_AFTER_LAST, BT_NO_PAGE, -1};
            }
        }
    });
}
