// SPDX-License-Identifier: MIT
// The node split: choosing by byte counts where a full page divides, linking the new right
// sibling into the level, and moving the last entries across.
//
// For a full page A with n entries, the new entry E at search position p and boundary s (the
// number of A's slots that stay in A): a leaf keeps slots 0 ... s - 1 and the new page B gets
// s ... n - 1; an inner page keeps slots 0 ... s - 1, slot s's child becomes B's leftmost child,
// slot s's (key, value) is stored in neither page, and B gets slots s + 1 ... n - 1.
//
// The entry then goes into its page as into a page without a place in the parent: it fits or
// splits again, but moves nothing to a sibling. B has no slot in the parent yet, and A's slot may
// have been taken out by the sibling moves that came before the split, so a parent position given
// for A names no slot of either page any more.
#include "btree/split.h"

#include <cstdlib>

#include "btree/insert_prims.h"
#include "btree/library.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/page_insert.h"
#include "btree/pool.h"

namespace {

int16_t run(const uint8_t* page, int first, int last) {
    return bt_node_run_bytes(page, static_cast<int16_t>(first), static_cast<int16_t>(last));
}

bool entry_key_equal(const BTree* tree, const NodeEntry& entry, const uint8_t* page, int i) {
    return bt_node_entry_key_equal(tree, entry, page, static_cast<int16_t>(i)) != 0;
}

int key_length(const uint8_t* page, int i) {
    return bt_slot_key_length(bt_slot(page, i));
}

int16_t cap(const BTree* tree) {
    return static_cast<int16_t>(bt_tree_page_size(tree) - BT_NODE_HEADER_BYTES);
}

}  // namespace

int16_t bt_split(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                 int16_t p) {
    const int n = bt_node_count(page);
    const bool leaf = bt_node_is_leaf(page);
    // A separator that belongs in front of the leftmost child stays in A, where its child
    // precedes A's remaining children; in B it would precede children that come after A's.
    if (!leaf && p == 0) {
        int16_t order = 0;
        if (bt_before_leftmost(tree, entry, page, &order) != 1) {
            return -1;
        }
        if (order < 0) {
            return bt_split_new_left(tree, entry, page_number, page, p);
        }
    }
    int a = run(page, 0, p - 1);
    const int b = leaf ? run(page, p, n - 1) : run(page, p + 1, n - 1);
    if (b < a) {
        return bt_split_new_right(tree, entry, page_number, page, p);
    }
    a += bt_node_slot_bytes(page) +
         (p > 0 && entry_key_equal(tree, entry, page, p - 1) ? 0 : entry.key_length);
    if (a >= cap(tree)) {
        return bt_split_new_right(tree, entry, page_number, page, p);
    }
    return bt_split_new_left(tree, entry, page_number, page, p);
}

int16_t bt_size_to_right(const BTree* tree, const NodeEntry& entry, const uint8_t* page, int16_t p,
                         int16_t s) {
    const int n = bt_node_count(page);
    if (bt_node_is_leaf(page)) {
        const bool shared =
            s == p ? entry_key_equal(tree, entry, page, s - 1) : bt_slots_share(page, s - 1, s);
        return static_cast<int16_t>(BT_LEAF_SLOT_BYTES + (shared ? 0 : key_length(page, s - 1)));
    }
    if (s == p) {
        const bool shared = s < n && entry_key_equal(tree, entry, page, s);
        return static_cast<int16_t>(BT_INNER_SLOT_BYTES + (shared ? 0 : entry.key_length));
    }
    if (s == p - 1) {
        const bool shared = entry_key_equal(tree, entry, page, s);
        return static_cast<int16_t>(BT_INNER_SLOT_BYTES + (shared ? 0 : key_length(page, s)));
    }
    const bool shared = s + 1 < n && bt_slots_share(page, s, s + 1);
    return static_cast<int16_t>(BT_INNER_SLOT_BYTES + (shared ? 0 : key_length(page, s)));
}

int16_t bt_size_to_left(const BTree* tree, const NodeEntry& entry, const uint8_t* page, int16_t p,
                        int16_t s) {
    const int slot_bytes = bt_node_slot_bytes(page);
    const bool shared =
        s == p ? entry_key_equal(tree, entry, page, s) : s > 0 && bt_slots_share(page, s - 1, s);
    return static_cast<int16_t>(slot_bytes + (shared ? 0 : key_length(page, s)));
}

int16_t bt_split_new_right(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                           int16_t p) {
    const int n = bt_node_count(page);
    int s = p;
    int left = run(page, 0, s - 1);
    int right = run(page, s, n - 1);
    if (bt_node_is_leaf(page)) {
        right += BT_LEAF_SLOT_BYTES +
                 (s < n && entry_key_equal(tree, entry, page, s) ? 0 : entry.key_length);
    }
    while (right < left) {
        if (s <= 1) {
            break;  // A keeps at least one slot
        }
        const int e = bt_size_to_right(tree, entry, page, p, static_cast<int16_t>(s));
        if (e + right >= cap(tree)) {
            break;
        }
        if (std::abs(left - right - e) >= std::abs(left - right)) {
            break;
        }
        --s;
        right += e;
        left = run(page, 0, s - 1);
    }
    if (bt_add_right_sibling(tree, page_number, page) != 1) {
        return -1;
    }
    if (bt_move_to_right(tree, page_number, static_cast<int16_t>(n - s)) != 1) {
        return -1;
    }
    if (bt_page_insert(tree, entry, bt_node_next(page), 0, 0) == -1) {
        return -1;
    }
    return BT_INSERT_SPLIT;
}

int16_t bt_split_new_left(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                          int16_t p) {
    const int n = bt_node_count(page);
    const bool leaf = bt_node_is_leaf(page);
    int s = p;
    int left = run(page, 0, s - 1) + bt_node_slot_bytes(page) +
               (s > 0 && entry_key_equal(tree, entry, page, s - 1) ? 0 : entry.key_length);
    int right = leaf ? run(page, s, n - 1) : run(page, s + 1, n - 1);
    while (right > left) {
        // B receives at least one entry: an empty page linked into the level would have no first
        // entry for its separator.
        if (s >= n - 1) {
            break;
        }
        const int e = bt_size_to_left(tree, entry, page, p, static_cast<int16_t>(s));
        if (e + left >= cap(tree)) {
            break;
        }
        if (std::abs(right - left - e) >= std::abs(right - left)) {
            break;
        }
        ++s;
        left += e;
        right = leaf ? run(page, s, n - 1) : run(page, s + 1, n - 1);
    }
    if (bt_add_right_sibling(tree, page_number, page) != 1) {
        return -1;
    }
    if (bt_move_to_right(tree, page_number, static_cast<int16_t>(n - s)) != 1) {
        return -1;
    }
    if (bt_page_insert(tree, entry, page_number, 0, 0) == -1) {
        return -1;
    }
    return BT_INSERT_SPLIT;
}

int16_t bt_add_right_sibling(BTree* tree, uint32_t page_number, uint8_t* page) {
    uint32_t new_number = 0;
    uint8_t* sibling = bt_page_alloc(tree, &new_number);
    if (sibling == nullptr) {
        return -1;
    }
    const bool leaf = bt_node_is_leaf(page);
    const uint32_t old_next = bt_node_next(page);
    // An inner sibling starts with A's leftmost child as a placeholder that marks it as inner,
    // and count -1: no child yet.
    bt_node_init(sibling, bt_tree_page_size(tree), leaf ? BT_LEAF_MARK : bt_node_leftmost(page),
                 page_number, old_next, leaf ? 0 : -1);
    if (bt_page_put(tree->file->page_file, sibling, 0) != 1) {
        return -1;
    }
    if (old_next == 0) {
        if (leaf) {
            tree->file->last_leaf = new_number;
        }
    } else if (bt_write_prev(tree, old_next, new_number) != 1) {
        return -1;
    }
    bt_put_u32(page + BT_NODE_NEXT, new_number);
    return 1;
}

int16_t bt_move_to_right(BTree* tree, uint32_t page_number, int16_t m) {
    if (m == 0) {
        return 1;
    }
    PinnedPage a_pin = bt_node_pin(tree, page_number, PageKind::node, BT_AT_MOVE_RIGHT);
    if (!a_pin.held()) {
        return -1;
    }
    uint8_t* a = a_pin.data();
    const uint32_t b_number = bt_node_next(a);
    PinnedPage b_pin = bt_node_pin(tree, b_number, bt_kind_of(a), BT_AT_MOVE_RIGHT);
    if (!b_pin.held()) {
        return -1;
    }
    uint8_t* b = b_pin.data();
    // Nothing below can fail before both pages are handed back: both count as changed.
    a_pin.mark_changed();
    b_pin.mark_changed();
    const bool leaf = bt_node_is_leaf(a);
    const int n = bt_node_count(a);
    // An inner page gives slot n - m's child as B's leftmost child; its (key, value) goes nowhere.
    if (!leaf) {
        bt_put_u32(b + BT_NODE_LEFTMOST, bt_slot_child(bt_slot(a, n - m)));
    }
    const int16_t copied = static_cast<int16_t>(leaf ? m : m - 1);
    bt_node_append_run(tree, b, a, static_cast<int16_t>(n - copied), copied);
    bt_node_set_count(b, copied);
    const int16_t kept = static_cast<int16_t>(n - m);
    bt_node_truncate(tree, a, kept);
    if (leaf) {
        bt_move_cursors(tree, page_number, [&](BTreeCursor& cursor) {
            if (cursor.index >= kept) {
                cursor.page = b_number;
                cursor.index = static_cast<int16_t>(cursor.index - kept);
            }
        });
    }
    if (b_pin.give_back() != 1) {
        return -1;
    }
    return a_pin.give_back();
}
