// SPDX-License-Identifier: MIT
// Sibling merge: the choice of neighbours, the fit test with its exact byte count, and the move
// of all of a page's entries into its left neighbour.
#include "btree/merge.h"

#include "btree/delete.h"
#include "btree/library.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/pool.h"

namespace {

// Position -1 stands for the leftmost child, so asking for p - 1 is valid even when p is 0.
uint32_t child_at(const uint8_t* page, int position) {
    return position < 0 ? bt_node_leftmost(page) : bt_slot_child(bt_slot(page, position));
}

// A count of 0, or -1 in an inner page without children, gives 0 and no slot is read. Otherwise
// the run from first to last slot is measured, which counts a shared key copy once.
int16_t entry_bytes(const uint8_t* page) {
    const int16_t count = bt_node_count(page);
    return count > 0 ? bt_node_run_bytes(page, 0, static_cast<int16_t>(count - 1)) : 0;
}

bool key_equals_slot(const BTree* tree, const NodeEntry& entry, const uint8_t* page, int i) {
    return bt_node_entry_key_equal(tree, entry, page, static_cast<int16_t>(i)) != 0;
}

// The leaf holding the separator an inner merge adds to A for B's leftmost child, pinned;
// holds nothing on failure.
PinnedPage separator_leaf(BTree* tree, const uint8_t* right, int16_t where) {
    uint32_t leaf_number = 0;
    if (bt_leftmost_leaf(tree, bt_node_leftmost(right), &leaf_number) != 1) {
        return PinnedPage();
    }
    return bt_node_pin(tree, leaf_number, PageKind::leaf, where);
}

// bt_merge_if_fits for the pair (left, right) unless `target`, one of the two, is a free page
// already: then 0, nothing tried.
int16_t merge_unless_freed(BTree* tree, uint32_t target, uint32_t left, uint32_t right) {
    uint32_t kind = 0;
    if (bt_read_leftmost(tree, target, &kind) != 1) {
        return -1;
    }
    return kind == BT_FREE_MARK ? int16_t{0} : bt_merge_if_fits(tree, left, right);
}

}  // namespace

int16_t bt_merge_around(BTree* tree, uint32_t q, int16_t p) {
    if (q == 0) {
        return 1;
    }
    PinnedPage parent_pin = bt_node_pin(tree, q, PageKind::inner, BT_AT_DROP_FREED);
    const uint8_t* parent = parent_pin.data();
    if (parent == nullptr) {
        return -1;
    }
    int16_t r1 = 1;
    uint32_t target = child_at(parent, p);
    if (p >= 0) {
        const uint32_t left = child_at(parent, p - 1);
        r1 = merge_unless_freed(tree, target, left, target);
        if (r1 == -1) {
            return -1;
        }
        if (r1 == 1) {
            return parent_pin.give_back();
        }
        target = left;
    }
    int16_t r2 = 1;
    if (p + 1 <= bt_node_count(parent) - 1) {
        r2 = merge_unless_freed(tree, target, target, child_at(parent, p + 1));
        if (r2 == -1) {
            return -1;
        }
    }
    if (parent_pin.give_back() != 1) {
        return -1;
    }
    return r1 == BT_DELETE_FREED || r2 == BT_DELETE_FREED ? BT_DELETE_FREED : 1;
}

int16_t bt_merge_if_fits(BTree* tree, uint32_t left, uint32_t right) {
    // The merge measures the pair the parent names and moves B's entries into the page B's link
    // names: the two must be one pair of neighbours, or a damaged link (a page linked to itself,
    // a parent naming one child twice) would merge a page into itself or into a page the fit
    // test never measured. Refused before anything is written.
    uint32_t left_next = 0;
    uint32_t right_prev = 0;
    if (bt_read_next(tree, left, &left_next) != 1 || bt_read_prev(tree, right, &right_prev) != 1) {
        return -1;
    }
    if (left == right || left_next != right || right_prev != left) {
        return bt_fail(BT_E_DAMAGED, BT_AT_MERGE);
    }
    uint32_t kind = 0;
    int16_t left_count = 0;
    if (bt_read_leftmost(tree, left, &kind) != 1 || bt_read_count(tree, left, &left_count) != 1) {
        return -1;
    }
    if (kind != BT_LEAF_MARK && left_count == 0) {
        int16_t right_count = 0;
        if (bt_read_count(tree, right, &right_count) != 1) {
            return -1;
        }
        if (right_count == 0) {
            return bt_merge_into_left(tree, right) == 1 ? BT_DELETE_FREED : -1;
        }
    }
    const int16_t merged = bt_merged_bytes(tree, left, right);
    if (merged == -1) {
        return -1;
    }
    if (merged >= bt_merge_threshold(tree)) {
        return 1;
    }
    return bt_merge_into_left(tree, right) == 1 ? BT_DELETE_FREED : -1;
}

int16_t bt_merged_bytes(BTree* tree, uint32_t left, uint32_t right) {
    const int16_t a = bt_page_entry_bytes(tree, left);
    // A failure on the left page is passed on through b without pinning the right page, so the one
    // test of b below covers both.
    const int16_t b = a == -1 ? -1 : bt_page_entry_bytes(tree, right);
    int16_t adjust = 0;
    if (b == -1 || bt_merge_key_adjust(tree, left, right, &adjust) != 1) {
        return -1;
    }
    // The per-page sizes leave out the header, so it is added once for the single page that
    // remains. Leaves with 300 and 400 entry bytes that share a 12-byte key at the seam come to
    // 688 plus the header.
    return static_cast<int16_t>(a + b + adjust + BT_NODE_HEADER_BYTES);
}

int16_t bt_page_entry_bytes(BTree* tree, uint32_t page_number) {
    PinnedPage page = bt_node_pin(tree, page_number, PageKind::node, BT_AT_MERGE_SIZE);
    if (!page.held()) {
        return -1;
    }
    const int16_t bytes = entry_bytes(page.data());
    return page.give_back() == 1 ? bytes : -1;
}

int16_t bt_merge_key_adjust(BTree* tree, uint32_t left, uint32_t right, int16_t* adjust) {
    PinnedPage a_pin = bt_node_pin(tree, left, PageKind::node, BT_AT_MERGE_SIZE);
    if (!a_pin.held()) {
        return -1;
    }
    const uint8_t* a = a_pin.data();
    // B is requested with A's kind, so a leaf is not measured against an inner page.
    PinnedPage b_pin = bt_node_pin(tree, right, bt_kind_of(a), BT_AT_MERGE_SIZE);
    if (!b_pin.held()) {
        return -1;
    }
    const uint8_t* b = b_pin.data();
    const int a_count = bt_node_count(a);
    const int b_count = bt_node_count(b);
    if (bt_node_is_leaf(a)) {
        *adjust = 0;
        // The append lets B's first key use A's last copy when they compare equal, so that key,
        // counted in both pages, is taken off once.
        if (a_count > 0 && b_count > 0 &&
            bt_node_keys_equal(tree, a, static_cast<int16_t>(a_count - 1), b, 0)) {
            *adjust = static_cast<int16_t>(-bt_slot_key_length(bt_slot(b, 0)));
        }
    } else {
        const PinnedPage leaf = separator_leaf(tree, b, BT_AT_MERGE_SIZE);
        if (!leaf.held()) {
            return -1;
        }
        // The separator's key points into the leaf, which therefore has to stay pinned through the
        // comparisons below.
        const NodeEntry separator = bt_entry_of_slot(leaf.data(), 0, 1);
        const bool equals_a = a_count > 0 && key_equals_slot(tree, separator, a, a_count - 1);
        const bool equals_b = b_count > 0 && key_equals_slot(tree, separator, b, 0);
        int key_part = separator.key_length;
        // The separator sits between A's last and B's first key and can share with either. For an
        // 8-byte key the key part is +8 when it matches neither, 0 when it matches one, and -8
        // when it matches both, because two copies already counted become one.
        if (equals_a && equals_b) {
            key_part = -separator.key_length;
        } else if (equals_a || equals_b) {
            key_part = 0;
        }
        *adjust = static_cast<int16_t>(BT_INNER_SLOT_BYTES + key_part);
    }
    return 1;
}

int16_t bt_merge_into_left(BTree* tree, uint32_t right) {
    PinnedPage b = bt_node_pin(tree, right, PageKind::node, BT_AT_MERGE);
    if (!b.held()) {
        return -1;
    }
    const int16_t n =
        static_cast<int16_t>(bt_node_count(b.data()) + (bt_node_is_leaf(b.data()) ? 0 : 1));
    // Once the move has begun the page is changed: on failure it goes back marked changed.
    b.mark_changed();
    // The entries must move before the page is freed, since the move reads B's slots, its leftmost
    // child and its link to the left page.
    if (bt_move_entries_left(tree, right, n) != 1 || bt_free_page(tree, right, b.data()) != 1) {
        return -1;
    }
    return b.give_back();
}

int16_t bt_move_entries_left(BTree* tree, uint32_t right, int16_t n) {
    if (n == 0) {
        return 1;
    }
    constexpr int16_t where = BT_AT_MOVE_LEFT;
    PinnedPage b_pin = bt_node_pin(tree, right, PageKind::node, where);
    if (!b_pin.held()) {
        return -1;
    }
    uint8_t* b = b_pin.data();
    PinnedPage a_pin = bt_node_pin(tree, bt_node_prev(b), bt_kind_of(b), where);
    if (!a_pin.held()) {
        return -1;
    }
    uint8_t* a = a_pin.data();
    const bool leaf = bt_node_is_leaf(b);
    // In an inner page the leftmost child has no slot of its own; it travels as the separator's
    // child. A page with 4 slots gives n = 5 and m = 4.
    const int m = leaf ? n : n - 1;  // B's slots that move
    // Taken before anything is added to A, because the cursor adjustment below needs the index at
    // which B's first entry lands.
    const int16_t a_count_before = bt_node_count(a);
    // The fit test measured the pair; the left page reached through B's link must have the room
    // too, or a damaged link would make the move write past the page.
    const int need = entry_bytes(b);
    if (leaf && need > bt_node_free_bytes(tree, a)) {
        return bt_fail(BT_E_DAMAGED, where);
    }
    if (!leaf) {
        PinnedPage sep_leaf = separator_leaf(tree, b, where);
        if (!sep_leaf.held()) {
            return -1;
        }
        NodeEntry separator = bt_entry_of_slot(sep_leaf.data(), 0, 1);
        separator.child = bt_node_leftmost(b);
        if (need + BT_INNER_SLOT_BYTES + separator.key_length > bt_node_free_bytes(tree, a)) {
            return bt_fail(BT_E_DAMAGED, where);
        }
        // If A has no child at all its count is -1, and inserting at that position makes B's
        // leftmost child A's leftmost child instead of adding a slot.
        if (bt_node_insert(tree, separator, a, bt_node_count(a)) != 1) {
            return -1;
        }
        a_pin.mark_changed();
        // The leaf can go back only after the insertion, which copies the separator's key bytes
        // out of it.
        if (sep_leaf.give_back() != 1) {
            return -1;
        }
    }
    // For an inner page this must follow the separator, so that B's slots land behind it and B's
    // first key can share the separator's copy.
    bt_node_append_run(tree, a, b, 0, static_cast<int16_t>(m));
    bt_node_remove_first(tree, b, n);
    if (leaf) {
        // An entry's new index is its old one plus A's former count: with 5 entries in A, index 2
        // in B becomes index 7 in A. B's link to A is still readable because dropping the entries
        // leaves the header links alone.
        bt_move_cursors(tree, right, [&](BTreeCursor& cursor) {
            if (cursor.index < n) {
                cursor.page = bt_node_prev(b);
                cursor.index = static_cast<int16_t>(cursor.index + a_count_before);
            } else {
                cursor.index = static_cast<int16_t>(cursor.index - n);
            }
        });
    }
    a_pin.mark_changed();
    b_pin.mark_changed();
    // Both pages are given back before either result is tested, so a failure on A does not skip B.
    const int16_t a_back = a_pin.give_back();
    const int16_t b_back = b_pin.give_back();
    return a_back == 1 && b_back == 1 ? 1 : -1;
}
