// SPDX-License-Identifier: MIT
// Insertion primitives: the fit test with key sharing counted, insertion into a pinned page with
// cursor upkeep, page allocation from the free list or the end of the file, and a new empty node.
#include "btree/insert_prims.h"

#include "btree/library.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/pool.h"

int16_t bt_range_fits(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                      int16_t position, int16_t first, int16_t last) {
    const int used = bt_node_run_bytes(page, first, last);
    const int free = bt_tree_page_size(tree) - BT_NODE_HEADER_BYTES - used;
    const bool can_share =
        last >= first && first <= position && position <= last + 1 &&
        ((position > first && bt_node_entry_key_equal(tree, entry, page, position - 1)) ||
         (position <= last && bt_node_entry_key_equal(tree, entry, page, position)));
    const int need = bt_node_slot_bytes(page) + (can_share ? 0 : entry.key_length);
    return need <= free ? 1 : 0;
}

int16_t bt_page_full(BTree* tree, const NodeEntry& entry, const uint8_t* page, int16_t position) {
    const int16_t count = bt_node_count(page);
    const bool leaf = bt_node_is_leaf(page);
    if ((leaf && count == 0) || (!leaf && count == -1)) {
        return 0;
    }
    if (leaf || position != -1) {
        return bt_range_fits(tree, entry, page, position, 0, static_cast<int16_t>(count - 1)) ? 0
                                                                                              : 1;
    }
    // The entry's child becomes the leftmost child and the present leftmost child moves into
    // slot 0 under the first entry of its first leaf: that separator is what needs room.
    uint32_t leaf_number = 0;
    if (bt_leftmost_leaf(tree, bt_node_leftmost(page), &leaf_number) != 1) {
        return -1;
    }
    PinnedPage first_leaf = bt_node_pin(tree, leaf_number, PageKind::leaf, BT_AT_PAGE_INSERT);
    if (!first_leaf.held()) {
        return -1;
    }
    NodeEntry moved = bt_entry_of_slot(first_leaf.data(), 0, entry.duplicates);
    moved.child = bt_node_leftmost(page);
    const int16_t fits = bt_range_fits(tree, moved, page, 0, 0, static_cast<int16_t>(count - 1));
    if (first_leaf.give_back() != 1) {
        return -1;
    }
    return fits ? 0 : 1;
}

int16_t bt_insert_entry(BTree* tree, const NodeEntry& entry, uint32_t page_number, uint8_t* page,
                        int16_t position) {
    if (bt_node_insert(tree, entry, page, position) != 1) {
        return -1;
    }
    if (!bt_node_is_leaf(page)) {
        return 1;
    }
    bt_move_cursors(tree, page_number, [&](BTreeCursor& cursor) {
        if (cursor.index >= position) {
            ++cursor.index;
        }
    });
    return 1;
}

uint8_t* bt_page_alloc(BTree* tree, uint32_t* page_number) {
    IndexFile* file = tree->file;
    PageFile* page_file = file->page_file;
    if (file->pages_to_add == 0) {
        bt_fail(BT_E_DAMAGED, BT_AT_ALLOC);
        return nullptr;
    }
    --file->pages_to_add;
    if (file->free_list == 0) {
        const uint32_t n = file->last_page + 1;
        uint8_t* page = bt_page_new(page_file, n);
        if (page == nullptr) {
            bt_fail(BT_E_PAGE_NEW, BT_AT_ALLOC);
            return nullptr;
        }
        file->last_page = n;
        *page_number = n;
        // The zero page is written at once, so the file has grown before the page is used.
        if (bt_page_put(page_file, page, 1) != 1) {
            bt_fail(BT_E_PAGE_PUT, BT_AT_ALLOC);
            return nullptr;
        }
        page = bt_page_get(page_file, n);
        if (page == nullptr) {
            bt_fail(bt_get_failure(), BT_AT_ALLOC);
        }
        return page;
    }
    // The free-list head must be a free page: a damaged link must never hand out a live node. A
    // page taken is a node before the next one is taken, so a loop in the chain shows there as a
    // page not marked free; a page naming itself would be handed out twice at once.
    uint8_t* page = bt_node_get(tree, file->free_list, PageKind::free, BT_AT_ALLOC);
    if (page == nullptr) {
        return nullptr;
    }
    const uint32_t next = bt_get_u32(page + BT_FREE_NEXT);
    if (next == file->free_list) {
        bt_page_release(page_file, page);
        bt_fail(BT_E_DAMAGED, BT_AT_ALLOC);
        return nullptr;
    }
    *page_number = file->free_list;
    file->free_list = next;
    return page;
}

int16_t bt_new_node(BTree* tree, uint32_t leftmost, int16_t where, uint32_t* page_number) {
    IndexFile* file = tree->file;
    uint8_t* page = bt_page_alloc(tree, page_number);
    if (page == nullptr) {
        bt_error_where = where;
        return -1;
    }
    bt_node_init(page, file->page_size, leftmost, 0, 0, 0);
    if (bt_page_put(file->page_file, page, 0) != 1) {
        return bt_fail(BT_E_PAGE_PUT, where);
    }
    return 1;
}
