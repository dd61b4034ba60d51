// SPDX-License-Identifier: MIT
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
    if (!page.held()) {
        return -1;
    }
    bt_node_remove(page.data(), position);
    page.mark_changed();
    return page.give_back();
}

// One move between a full page P and its sibling S under the same parent. Toward the right
// sibling, P's last entries go to S's front, until the entry fits into P, or the entry itself goes
// to S's front when it sorts after everything left in P. Toward the left sibling, P's first
// entries go to S's end, or the entry itself when it sorts before everything left in P. Between
// inner pages a move to the right puts P's last slot in front of S's leftmost child (its child
// becomes S's leftmost child, its key is not stored in S); a move to the left makes P's leftmost
// child S's last child, under the first entry of its first leaf, and P's slot 0 child P's leftmost
// child.
struct Shift {
    BTree* tree;
    uint8_t* page;            // P, pinned by the caller
    uint8_t* sibling;         // S, pinned by the caller
    uint32_t page_number;     // P's page number
    uint32_t sibling_number;  // S's page number, read from P's level link
    bool to_right;            // S stands right of P
    bool leaf;                // P and S are leaves

    // P's first position: 0 in a leaf, -1 (the leftmost child) in an inner page.
    int16_t page_first() const { return leaf ? 0 : -1; }
    // The entry's position in P once it sorts past every entry P can still give up.
    int16_t page_edge() const { return to_right ? bt_node_count(page) : page_first(); }
    bool at_edge(int16_t p) const { return to_right ? p >= page_edge() : p <= page_edge(); }
    // Where moved entries, and the entry itself, go into S.
    int16_t sibling_edge() const { return to_right ? page_first() : bt_node_count(sibling); }

    // Inserts into P or S, keeping cursors in a leaf.
    int16_t insert(const NodeEntry& e, bool into_sibling, int16_t position) const {
        uint8_t* image = into_sibling ? sibling : page;
        if (leaf) {
            return bt_insert_entry(tree, e, into_sibling ? sibling_number : page_number, image,
                                   position);
        }
        return bt_node_insert(tree, e, image, position);
    }
};

// The entry P gives up next. Between inner pages moving left it is P's leftmost child under a key
// that lies in its first leaf, which stays pinned in *key_leaf while the entry is used.
int16_t next_moved(const Shift& s, int16_t duplicates, NodeEntry* moved, PinnedPage* key_leaf) {
    if (s.to_right) {
        *moved = bt_entry_of_slot(s.page, bt_node_count(s.page) - 1, duplicates);
        return 1;
    }
    if (s.leaf) {
        *moved = bt_entry_of_slot(s.page, 0, 1);
        return 1;
    }
    uint32_t leaf_number = 0;
    if (bt_leftmost_leaf(s.tree, bt_node_leftmost(s.page), &leaf_number) != 1) {
        return -1;
    }
    *key_leaf = bt_node_pin(s.tree, leaf_number, PageKind::leaf, BT_AT_SHIFT_LEFT);
    if (!key_leaf->held()) {
        return -1;
    }
    *moved = bt_entry_of_slot(key_leaf->data(), 0, duplicates);
    moved->child = bt_node_leftmost(s.page);
    return 1;
}

// Removes from P the entry next_moved gave, keeping cursors in a leaf.
void remove_moved(const Shift& s) {
    const int16_t position =
        s.to_right ? static_cast<int16_t>(bt_node_count(s.page) - 1) : s.page_first();
    if (s.leaf) {
        bt_remove_entry(s.tree, s.page_number, s.page, position);
    } else {
        bt_node_remove(s.page, position);
    }
}

int16_t shift_entries(const Shift& s, const NodeEntry& entry, int16_t p) {
    int16_t result = 1;
    while (!s.at_edge(p)) {
        PinnedPage key_leaf;
        NodeEntry moved{};
        if (next_moved(s, entry.duplicates, &moved, &key_leaf) != 1) {
            return -1;
        }
        const int16_t full = bt_page_full(s.tree, moved, s.sibling, s.sibling_edge());
        if (full != 0) {
            if (key_leaf.give_back() != 1 || full == -1) {
                return -1;
            }
            break;
        }
        if (s.insert(moved, true, s.sibling_edge()) != 1) {
            return -1;
        }
        remove_moved(s);
        result = BT_INSERT_SHIFTED;
        if (!s.to_right) {
            --p;
        }
        if (key_leaf.give_back() != 1) {
            return -1;
        }
        const int16_t page_full = bt_page_full(s.tree, entry, s.page, p);
        if (page_full == -1) {
            return -1;
        }
        if (page_full == 0) {
            return s.insert(entry, false, p) == 1 ? BT_INSERT_SHIFT_PLACED : -1;
        }
    }
    if (p != s.page_edge()) {
        return result;
    }
    const int16_t full = bt_page_full(s.tree, entry, s.sibling, s.sibling_edge());
    if (full == -1) {
        return -1;
    }
    if (full == 1) {
        return result;
    }
    return s.insert(entry, true, s.sibling_edge()) == 1 ? BT_INSERT_SHIFT_PLACED : -1;
}

// The sibling S of P, pinned, once the level links agree on the pair: S is neither P nor P's
// parent, and S's link back names P. A damaged file where they do not (a page linked to itself
// would have the move take entries from P and give them to P without end) is refused before
// anything is written. Holds nothing on failure.
PinnedPage pin_sibling(BTree* tree, uint32_t page_number, const uint8_t* page, bool to_right,
                       uint32_t parent, int16_t where) {
    const uint32_t linked = to_right ? bt_node_next(page) : bt_node_prev(page);
    if (linked == page_number || linked == parent) {
        bt_fail(BT_E_DAMAGED, where);
        return PinnedPage();
    }
    PinnedPage sibling = bt_node_pin(tree, linked, bt_kind_of(page), where);
    if (!sibling.held()) {
        return PinnedPage();
    }
    if ((to_right ? bt_node_prev(sibling.data()) : bt_node_next(sibling.data())) != page_number) {
        bt_fail(BT_E_DAMAGED, where);
        return PinnedPage();
    }
    return sibling;
}

// Pins the sibling, moves entries into it and, when any moved, drops the parent's separator of
// the right-hand page of the pair, at separator_position.
int16_t shift_to_sibling(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                         int16_t p, bool to_right, uint32_t parent, int16_t parent_position,
                         int16_t where) {
    PinnedPage sibling = pin_sibling(tree, page_number, page, to_right, parent, where);
    if (!sibling.held()) {
        return -1;
    }
    sibling.mark_changed();
    const Shift s{tree,
                  page,
                  sibling.data(),
                  page_number,
                  to_right ? bt_node_next(page) : bt_node_prev(page),
                  to_right,
                  bt_node_is_leaf(page)};
    int16_t r = shift_entries(s, entry, p);
    const int16_t separator_position =
        static_cast<int16_t>(to_right ? parent_position + 1 : parent_position);
    if ((r == BT_INSERT_SHIFTED || r == BT_INSERT_SHIFT_PLACED) &&
        drop_separator(tree, parent, separator_position, where) != 1) {
        r = -1;
    }
    if (r == -1) {
        return -1;
    }
    return sibling.give_back() == 1 ? r : -1;
}

}  // namespace

int16_t bt_shift_right(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                       int16_t p, uint32_t parent, int16_t parent_position) {
    if (parent == 0) {
        return 1;
    }
    PinnedPage parent_page = bt_node_pin(tree, parent, PageKind::inner, BT_AT_SHIFT_RIGHT);
    if (!parent_page.held()) {
        return -1;
    }
    const bool has_right = parent_position < bt_node_count(parent_page.data()) - 1;
    if (parent_page.give_back() != 1) {
        return -1;
    }
    if (!has_right) {
        return 1;
    }
    return shift_to_sibling(tree, entry, page_number, page, p, true, parent, parent_position,
                            BT_AT_SHIFT_RIGHT);
}

int16_t bt_shift_left(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                      int16_t p, uint32_t parent, int16_t parent_position) {
    if (parent == 0 || parent_position <= -1) {
        return 1;
    }
    return shift_to_sibling(tree, entry, page_number, page, p, false, parent, parent_position,
                            BT_AT_SHIFT_LEFT);
}
