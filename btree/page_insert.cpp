// SPDX-License-Identifier: MIT
// Page insertion: duplicate checks, the fit test and the overflow policy.
#include "btree/page_insert.h"

#include <cassert>

#include "btree/insert_prims.h"
#include "btree/library.h"
#include "btree/lookup.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/pool.h"
#include "btree/shift.h"
#include "btree/split.h"

namespace {

// With duplicates not allowed a key occurs once in the whole index, so at the edge of a leaf the
// neighbouring entry in the adjacent leaf is looked at too: the equal key may end the previous
// leaf or begin the next one. 1 = taken, 0 = not, -1 = error.
int16_t key_taken_in_neighbour(BTree* tree, const NodeEntry& entry, const uint8_t* leaf,
                               int16_t p) {
    if (entry.duplicates != 0) {
        return 0;
    }
    uint32_t neighbour = 0;
    bool at_end = false;
    // Position 0 borders on the last entry of the previous leaf, and a position past the last slot
    // on the first entry of the next. Anywhere between, bt_key_taken has already seen both
    // neighbours.
    if (p == 0 && bt_node_prev(leaf) != 0) {
        neighbour = bt_node_prev(leaf);
        at_end = true;
    } else if (p == bt_node_count(leaf) && bt_node_next(leaf) != 0) {
        neighbour = bt_node_next(leaf);
    } else {
        return 0;
    }
    PinnedPage pin = bt_node_pin(tree, neighbour, PageKind::leaf, BT_AT_PAGE_INSERT);
    const uint8_t* page = pin.data();
    if (page == nullptr) {
        return -1;
    }
    const int16_t count = bt_node_count(page);
    const int16_t taken =
        count > 0 &&
        bt_node_entry_key_equal(tree, entry, page, static_cast<int16_t>(at_end ? count - 1 : 0));
    // A failed release outranks the answer, so the caller stops with an error.
    return pin.give_back() == 1 ? taken : -1;
}

}  // namespace

// Two slots are enough because equal keys lie side by side in entry order. If the leaf holds key 5
// with value 10 in slot 0, a new key 5 with another value lands at position 0 or 1, and one of the
// two tests meets the old entry.
int16_t bt_key_taken(const BTree* tree, const NodeEntry& entry, const uint8_t* leaf,
                     int16_t position) {
    if (position < bt_node_count(leaf) && bt_node_entry_key_equal(tree, entry, leaf, position)) {
        return entry.duplicates == 0 ? 1 : 0;
    }
    if (position > 0 &&
        bt_node_entry_key_equal(tree, entry, leaf, static_cast<int16_t>(position - 1))) {
        return entry.duplicates == 0 ? 1 : 0;
    }
    return 0;
}

// The leftmost child has no slot, hence no separator to compare with, so the entry is compared
// with the first entry of the first leaf below that child. *order may be used only when the result
// is 1.
int16_t bt_before_leftmost(BTree* tree, const NodeEntry& entry, const uint8_t* page,
                           int16_t* order) {
    if (bt_node_count(page) == -1) {
        *order = -1;
        return 1;
    }
    uint32_t leaf_number = 0;
    if (bt_leftmost_leaf(tree, bt_node_leftmost(page), &leaf_number) != 1) {
        return -1;
    }
    PinnedPage pin = bt_node_pin(tree, leaf_number, PageKind::leaf, BT_AT_LEFTMOST_LEAF);
    const uint8_t* leaf = pin.data();
    if (leaf == nullptr) {
        return -1;
    }
    const uint8_t* slot = bt_slot(leaf, 0);
    *order = static_cast<int16_t>(bt_compare_entry(tree, entry.key, entry.key_length, entry.value,
                                                   bt_slot_key(leaf, slot),
                                                   bt_slot_key_length(slot), bt_slot_value(slot)));
    return pin.give_back();
}

// Makes every refusal before the page is marked changed, so a refused entry leaves it as it was.
// Only then does the fit test choose between a plain insert and bt_overflow.
int16_t bt_page_insert(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint32_t parent,
                       int16_t parent_position) {
    PinnedPage pin = bt_node_pin(tree, page_number, PageKind::node, BT_AT_PAGE_INSERT);
    uint8_t* page = pin.data();
    if (page == nullptr) {
        return -1;
    }
    // BT_E_NONE means the failing callee has already recorded its error, which must not be
    // overwritten here.
    auto refuse = [](int16_t error) {
        return error == BT_E_NONE ? int16_t{-1} : bt_fail(error, BT_AT_PAGE_INSERT);
    };
    int16_t p = 0;
    if (bt_node_find_entry(tree, entry, page, &p) == 0) {
        return refuse(BT_E_DUPLICATE_ENTRY);
    }
    // Position 0 in an inner page only says that the entry sorts before the first separator. It
    // may still belong on either side of the leftmost child: -1 puts it before that child, 0 right
    // after it.
    if (!bt_node_is_leaf(page) && p == 0) {
        int16_t order = 0;
        if (bt_before_leftmost(tree, entry, page, &order) != 1) {
            return refuse(BT_E_NONE);
        }
        if (order == 0) {
            return refuse(BT_E_DUPLICATE_ENTRY);
        }
        if (order < 0) {
            p = -1;
        }
    }
    if (bt_node_is_leaf(page)) {
        if (bt_key_taken(tree, entry, page, p)) {
            return refuse(BT_E_DUPLICATE_KEY);
        }
        // Runs after the test within the leaf because it may have to fetch another page.
        const int16_t beside = key_taken_in_neighbour(tree, entry, page, p);
        if (beside == -1) {
            return refuse(BT_E_NONE);
        }
        if (beside == 1) {
            return refuse(BT_E_DUPLICATE_KEY);
        }
    }
    const int16_t full = bt_page_full(tree, entry, page, p);
    if (full == -1) {
        return refuse(BT_E_NONE);
    }
    pin.mark_changed();
    if (full == 0) {
        if (bt_insert_entry(tree, entry, page_number, page, p) != 1) {
            return -1;
        }
        // The in-page search placed the entry between two entries it compared after and before,
        // whatever order the rest of a damaged page is in.
        assert(!bt_node_is_leaf(page) || bt_node_in_order_at(tree, page, p));
        return pin.give_back();
    }
    const int16_t r = bt_overflow(tree, entry, page_number, page, p, parent, parent_position);
    if (r == -1) {
        return -1;
    }
    // If giving the page back fails, the outcome is dropped for -1, even though entries may
    // already have moved.
    return pin.give_back() == 1 ? r : -1;
}

// Tries the cheaper remedies first: room in the right sibling, then in the left, then the fit test
// again, and a split last. The page stays pinned by the caller throughout and is not released
// here.
int16_t bt_overflow(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                    int16_t p, uint32_t parent, int16_t parent_position) {
    if (parent != 0 && parent_position == BT_POSITION_UNKNOWN) {
        const int16_t found = bt_position_in_parent(tree, parent, page_number, &parent_position);
        if (found == -1) {
            return -1;
        }
        // The parent has no slot for this page, so without a known place no sibling under it can
        // be used.
        if (found == 0) {
            parent = 0;
        }
    }
    const int16_t right =
        bt_shift_right(tree, entry, page_number, page, p, parent, parent_position);
    if (right == -1 || right == BT_INSERT_SHIFT_PLACED) {
        return right;
    }
    const int16_t left = bt_shift_left(tree, entry, page_number, page, p, parent, parent_position);
    if (left == -1 || left == BT_INSERT_SHIFT_PLACED) {
        return left;
    }
    // The moves may have renumbered the slots, so the old position is stale: when a leaf gives its
    // first 3 entries to the left, position 5 becomes 2. An inner page also needs its leftmost
    // test repeated.
    int16_t q = 0;
    bt_node_find_entry(tree, entry, page, &q);
    p = q;
    if (!bt_node_is_leaf(page) && q == 0) {
        int16_t order = 0;
        if (bt_before_leftmost(tree, entry, page, &order) != 1) {
            return -1;
        }
        if (order < 0) {
            p = -1;
        }
    }
    const int16_t full = bt_page_full(tree, entry, page, p);
    if (full == -1) {
        return -1;
    }
    if (full == 0) {
        if (bt_insert_entry(tree, entry, page_number, page, p) != 1) {
            return -1;
        }
        // A plain 1 would tell the level above that no other page changed, and the separator
        // removed by a move would not be restored.
        return right == BT_INSERT_SHIFTED || left == BT_INSERT_SHIFTED ? BT_INSERT_SHIFTED : 1;
    }
    return bt_split(tree, entry, page_number, page, q);
}
