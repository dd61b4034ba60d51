// SPDX-License-Identifier: MIT
// Separator repair of a parent level and growth of the tree at the root.
#include "btree/separators.h"

#include "btree/insert_prims.h"
#include "btree/library.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/page_insert.h"
#include "btree/pool.h"

namespace {

// Where a separator went, as seen from the page it was inserted into.
enum class Landed { here, next_page, elsewhere };

// 1 when the separator of child K stands in the inner page: as a slot with child K, or as its
// leftmost child (a separator inserted in front of the leftmost child stores no key).
bool holds_separator(const BTree* tree, const uint8_t* page, const NodeEntry& separator) {
    if (bt_node_count(page) >= 0 && bt_node_leftmost(page) == separator.child) {
        return true;
    }
    int16_t q = 0;
    return bt_node_find_entry(tree, separator, page, &q) == 0 &&
           bt_slot_child(bt_slot(page, q)) == separator.child;
}

// Inserts child K's separator (the first entry of the first leaf below K, duplicates flag 1)
// into page P, and tells where it went. Returns the insertion's outcome.
int16_t add_separator(BTree* tree, uint32_t page_number, const uint8_t* page, uint32_t child,
                      uint32_t parent, int16_t parent_position, Landed* landed, int16_t where) {
    uint32_t leaf_number = 0;
    if (bt_leftmost_leaf(tree, child, &leaf_number) != 1) {
        return -1;
    }
    PinnedPage leaf = bt_node_pin(tree, leaf_number, PageKind::leaf, where);
    if (!leaf.held()) {
        return -1;
    }
    NodeEntry separator = bt_entry_of_slot(leaf.data(), 0, 1);
    separator.child = child;
    const int16_t r = bt_page_insert(tree, separator, page_number, parent, parent_position);
    if (r == -1) {
        return -1;
    }
    *landed = Landed::elsewhere;
    if (holds_separator(tree, page, separator)) {
        *landed = Landed::here;
    } else if (bt_node_next(page) != 0) {
        const PinnedPage next = bt_node_pin(tree, bt_node_next(page), PageKind::inner, where);
        if (!next.held()) {
            return -1;
        }
        if (holds_separator(tree, next.data(), separator)) {
            *landed = Landed::next_page;
        }
    }
    return leaf.give_back() == 1 ? r : -1;
}

// The page number of the next page of a page, read through its pinned image or from the pool.
int16_t next_of(BTree* tree, uint32_t page_number, uint32_t* next, int16_t where) {
    if (bt_read_next(tree, page_number, next) != 1) {
        bt_error_where = where;
        return -1;
    }
    return 1;
}

// Gives the held inner page back and holds page_number instead. 1 or -1.
int16_t hold_inner(BTree* tree, PinnedPage* held, uint32_t* held_number, uint32_t page_number,
                   int16_t where) {
    if (held->give_back() != 1) {
        return -1;
    }
    *held = bt_node_pin(tree, page_number, PageKind::inner, where);
    if (!held->held()) {
        return -1;
    }
    *held_number = page_number;
    return 1;
}

uint32_t child_at(const uint8_t* page, int j) {
    return j < 0 ? bt_node_leftmost(page) : bt_slot_child(bt_slot(page, j));
}

}  // namespace

int16_t bt_fix_separators(BTree* tree, uint32_t page, int16_t i, uint32_t parent) {
    constexpr int16_t where = BT_AT_FIX_SEPARATORS;
    int16_t result = 1;
    PinnedPage p;
    uint32_t p_number = 0;
    if (hold_inner(tree, &p, &p_number, page, where) != 1) {
        return -1;
    }
    // The first page that may lack a slot: the one after the child before the descended one,
    // or the one after that when it has its slot.
    int j = i - 1 < -1 ? -1 : i - 1;
    if (j >= bt_node_count(p.data())) {
        j = bt_node_count(p.data()) - 1;
    }
    uint32_t k = 0;
    if (next_of(tree, child_at(p.data(), j), &k, where) != 1) {
        return -1;
    }
    ++j;
    if (j < bt_node_count(p.data()) && child_at(p.data(), j) == k) {
        if (next_of(tree, k, &k, where) != 1) {
            return -1;
        }
        ++j;
    }
    // The run of pages lacking a slot ends at the next child that has one.
    uint32_t stop = 0;
    if (j < bt_node_count(p.data())) {
        stop = child_at(p.data(), j);
    } else if (bt_node_next(p.data()) != 0) {
        if (bt_read_leftmost(tree, bt_node_next(p.data()), &stop) != 1) {
            bt_error_where = where;
            return -1;
        }
    }
    // The walked level has at most as many pages as the file had before the walk (the splits the
    // walk causes add pages to P's level, not to this one): a longer walk means the links form a
    // loop. The bound is taken now, since every split raises the file's last page.
    const uint32_t level_pages = tree->file->last_page;
    for (uint32_t walked = 0; k != stop && k != 0; ++walked) {
        if (walked > level_pages) {
            return bt_fail(BT_E_DAMAGED, where);
        }
        // P's place in its parent is found afresh for every separator that overflows P: an
        // earlier insertion may have moved P's own separator, and a page made by a split has none
        // yet. Without a place the insertion moves nothing to siblings: it fits or splits.
        Landed landed = Landed::here;
        const int16_t r =
            add_separator(tree, p_number, p.data(), k, parent, BT_POSITION_UNKNOWN, &landed, where);
        if (r == -1) {
            return -1;
        }
        if (bt_insert_changed_level(r)) {
            result = r;
            if (landed == Landed::next_page &&
                hold_inner(tree, &p, &p_number, bt_node_next(p.data()), where) != 1) {
                return -1;
            }
        }
        if (next_of(tree, k, &k, where) != 1) {
            return -1;
        }
    }
    if (p.give_back() != 1) {
        return -1;
    }
    return result;
}

int16_t bt_new_root(BTree* tree) {
    IndexFile* file = tree->file;
    uint32_t page_number = 0;
    if (bt_new_node(tree, file->root_page, BT_AT_GROW_ROOT, &page_number) != 1) {
        return -1;
    }
    file->root_page = page_number;
    ++file->height;
    return 1;
}

int16_t bt_grow_root(BTree* tree) {
    constexpr int16_t where = BT_AT_GROW_ROOT;
    for (;;) {
        const uint32_t old_root = tree->file->root_page;
        uint32_t k = 0;
        if (next_of(tree, old_root, &k, where) != 1) {
            return -1;
        }
        if (k == 0) {
            return 1;  // one root stands above the whole top level
        }
        if (bt_new_root(tree) != 1) {
            return -1;
        }
        PinnedPage top;
        uint32_t top_number = 0;
        if (hold_inner(tree, &top, &top_number, tree->file->root_page, where) != 1) {
            return -1;
        }
        // The old top level had its pages before the new root: bounded as in bt_fix_separators.
        const uint32_t level_pages = tree->file->last_page;
        for (uint32_t walked = 0; k != 0; ++walked) {
            if (walked > level_pages) {
                return bt_fail(BT_E_DAMAGED, where);
            }
            Landed landed = Landed::here;
            const int16_t r = add_separator(tree, top_number, top.data(), k, 0, 0, &landed, where);
            if (r == -1) {
                bt_error_where = where;
                return -1;
            }
            if (landed == Landed::next_page &&
                hold_inner(tree, &top, &top_number, bt_node_next(top.data()), where) != 1) {
                return -1;
            }
            if (next_of(tree, k, &k, where) != 1) {
                return -1;
            }
        }
        if (top.give_back() != 1) {
            return -1;
        }
        // When the new root split while taking the separators, the new top level has more than
        // one page: the loop puts another root above it.
    }
}
