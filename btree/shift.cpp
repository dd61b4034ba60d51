// Moving entries of a full page into a sibling under the same parent, one at a time through the
// ordinary page insertion and removal, so key sharing and cursor upkeep stay in one place.
#include "btree/shift.h"

#include "btree/insert_prims.h"
#include "btree/library.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/pool.h"

namespace {

int16_t drop_separator(BTree* tree, uint32_t parent, int16_t position, int16_t where) {
    PinnedPage page = bt_node_pin(tree, parent, PageKind::inner, where);
    if (!page.held())
        return -1;
    bt_node_remove(page.data(), position);
    page.mark_changed();
    return page.give_back();
}

// Last entries of P to the front of R, until the entry fits into P; or the entry itself to R's
// front when it sorts after everything left in P.
int16_t shift_right_leaf(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t p,
                         uint8_t* right) {
    const uint32_t page_number = bt_node_prev(right);
    const uint32_t right_number = bt_node_next(page);
    int16_t result = 1;
    for (;;) {
        const int16_t last = static_cast<int16_t>(bt_node_count(page) - 1);
        if (p > last)
            break;
        const NodeEntry moved = bt_entry_of_slot(page, last, entry.duplicates);
        const int16_t full = bt_page_full(tree, moved, right, 0);
        if (full == -1)
            return -1;
        if (full == 1)
            break;
        if (bt_insert_entry(tree, moved, right_number, right, 0) != 1)
            return -1;
        bt_remove_entry(tree, page_number, page, last);
        result = BT_INSERT_SHIFTED;
        const int16_t page_full = bt_page_full(tree, entry, page, p);
        if (page_full == -1)
            return -1;
        if (page_full == 0)
            return bt_insert_entry(tree, entry, page_number, page, p) == 1 ? BT_INSERT_SHIFT_PLACED
                                                                           : -1;
    }
    if (p != bt_node_count(page))
        return result;
    const int16_t full = bt_page_full(tree, entry, right, 0);
    if (full == -1)
        return -1;
    if (full == 1)
        return result;
    return bt_insert_entry(tree, entry, right_number, right, 0) == 1 ? BT_INSERT_SHIFT_PLACED : -1;
}

// The same between inner pages: P's last slot goes in front of R's leftmost child (its child
// becomes R's leftmost child, its own key is not stored in R).
int16_t shift_right_inner(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t p,
                          uint8_t* right) {
    int16_t result = 1;
    for (;;) {
        const int16_t last = static_cast<int16_t>(bt_node_count(page) - 1);
        if (p > last)
            break;
        const NodeEntry moved = bt_entry_of_slot(page, last, entry.duplicates);
        const int16_t full = bt_page_full(tree, moved, right, -1);
        if (full == -1)
            return -1;
        if (full == 1)
            break;
        if (bt_node_insert(tree, moved, right, -1) != 1)
            return -1;
        bt_node_remove(page, last);
        result = BT_INSERT_SHIFTED;
        const int16_t page_full = bt_page_full(tree, entry, page, p);
        if (page_full == -1)
            return -1;
        if (page_full == 0)
            return bt_node_insert(tree, entry, page, p) == 1 ? BT_INSERT_SHIFT_PLACED : -1;
    }
    if (p != bt_node_count(page))
        return result;
    const int16_t full = bt_page_full(tree, entry, right, -1);
    if (full == -1)
        return -1;
    if (full == 1)
        return result;
    return bt_node_insert(tree, entry, right, -1) == 1 ? BT_INSERT_SHIFT_PLACED : -1;
}

// First entries of P to the end of L, until the entry fits into P; or the entry itself to L's end
// when it sorts before everything left in P.
int16_t shift_left_leaf(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t p,
                        uint8_t* left) {
    const uint32_t page_number = bt_node_next(left);
    const uint32_t left_number = bt_node_prev(page);
    int16_t result = 1;
    for (;;) {
        if (p <= 0)
            break;
        const NodeEntry moved = bt_entry_of_slot(page, 0, 1);
        const int16_t full = bt_page_full(tree, moved, left, bt_node_count(left));
        if (full == -1)
            return -1;
        if (full == 1)
            break;
        if (bt_insert_entry(tree, moved, left_number, left, bt_node_count(left)) != 1)
            return -1;
        bt_remove_entry(tree, page_number, page, 0);
        result = BT_INSERT_SHIFTED;
        --p;
        const int16_t page_full = bt_page_full(tree, entry, page, p);
        if (page_full == -1)
            return -1;
        if (page_full == 0)
            return bt_insert_entry(tree, entry, page_number, page, p) == 1 ? BT_INSERT_SHIFT_PLACED
                                                                           : -1;
    }
    if (p != 0)
        return result;
    const int16_t full = bt_page_full(tree, entry, left, bt_node_count(left));
    if (full == -1)
        return -1;
    if (full == 1)
        return result;
    return bt_insert_entry(tree, entry, left_number, left, bt_node_count(left)) == 1
               ? BT_INSERT_SHIFT_PLACED
               : -1;
}

// The same between inner pages: P's leftmost child becomes L's last child, under the first entry
// of its first leaf; P's slot 0 child becomes P's leftmost child.
int16_t shift_left_inner(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t p,
                         uint8_t* left) {
    int16_t result = 1;
    for (;;) {
        if (p <= -1)
            break;
        uint32_t leaf_number = 0;
        if (bt_leftmost_leaf(tree, bt_node_leftmost(page), &leaf_number) != 1)
            return -1;
        PinnedPage leaf = bt_node_pin(tree, leaf_number, PageKind::leaf, BT_AT_SHIFT_LEFT);
        if (!leaf.held())
            return -1;
        NodeEntry moved = bt_entry_of_slot(leaf.data(), 0, entry.duplicates);
        moved.child = bt_node_leftmost(page);
        const int16_t full = bt_page_full(tree, moved, left, bt_node_count(left));
        if (full != 0) {
            if (leaf.give_back() != 1)
                return -1;
            if (full == -1)
                return -1;
            break;
        }
        if (bt_node_insert(tree, moved, left, bt_node_count(left)) != 1)
            return -1;
        bt_node_remove(page, -1);
        result = BT_INSERT_SHIFTED;
        --p;
        if (leaf.give_back() != 1)
            return -1;
        const int16_t page_full = bt_page_full(tree, entry, page, p);
        if (page_full == -1)
            return -1;
        if (page_full == 0)
            return bt_node_insert(tree, entry, page, p) == 1 ? BT_INSERT_SHIFT_PLACED : -1;
    }
    if (p != -1)
        return result;
    const int16_t full = bt_page_full(tree, entry, left, bt_node_count(left));
    if (full == -1)
        return -1;
    if (full == 1)
        return result;
    return bt_node_insert(tree, entry, left, bt_node_count(left)) == 1 ? BT_INSERT_SHIFT_PLACED
                                                                       : -1;
}

}  // namespace

int16_t bt_shift_right(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t p,
                       uint32_t parent, int16_t parent_position) {
    if (parent == 0)
        return 1;
    PinnedPage parent_page = bt_node_pin(tree, parent, PageKind::inner, BT_AT_SHIFT_RIGHT);
    if (!parent_page.held())
        return -1;
    const bool has_right = parent_position < bt_node_count(parent_page.data()) - 1;
    if (parent_page.give_back() != 1)
        return -1;
    if (!has_right)
        return 1;
    PinnedPage right = bt_node_pin(tree, bt_node_next(page), bt_kind_of(page), BT_AT_SHIFT_RIGHT);
    if (!right.held())
        return -1;
    right.mark_changed();
    int16_t r = bt_node_is_leaf(page) ? shift_right_leaf(tree, entry, page, p, right.data())
                                      : shift_right_inner(tree, entry, page, p, right.data());
    if ((r == BT_INSERT_SHIFTED || r == BT_INSERT_SHIFT_PLACED) &&
        drop_separator(tree, parent, static_cast<int16_t>(parent_position + 1),
                       BT_AT_SHIFT_RIGHT) != 1)
        r = -1;
    if (r == -1)
        return -1;
    return right.give_back() == 1 ? r : -1;
}

int16_t bt_shift_left(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t p,
                      uint32_t parent, int16_t parent_position) {
    if (parent == 0 || parent_position <= -1)
        return 1;
    PinnedPage left = bt_node_pin(tree, bt_node_prev(page), bt_kind_of(page), BT_AT_SHIFT_LEFT);
    if (!left.held())
        return -1;
    left.mark_changed();
    int16_t r = bt_node_is_leaf(page) ? shift_left_leaf(tree, entry, page, p, left.data())
                                      : shift_left_inner(tree, entry, page, p, left.data());
    if ((r == BT_INSERT_SHIFTED || r == BT_INSERT_SHIFT_PLACED) &&
        drop_separator(tree, parent, parent_position, BT_AT_SHIFT_LEFT) != 1)
        r = -1;
    if (r == -1)
        return -1;
    return left.give_back() == 1 ? r : -1;
}
