// SPDX-License-Identifier: MIT
// Checks of pages read from an index file (the layout is in format.h).
#include "btree/page_check.h"

#include <sys/stat.h>

#include "btree/library.h"
#include "btree/node.h"
#include "btree/pool.h"

namespace {

// Tests the page numbers, counts and offsets of pages from an index file, so that damage shows up
// as an error. When the pool reads a page, bt_page_check tests it and passes nodes on to
// bt_node_problem; bt_node_get then compares its kind with what the caller's link promised. The
// range tests rest on last_page, which bt_header_valid holds against the real file size.
bool within_file(const IndexFile* file, uint32_t page) {
    return page >= 1 && page <= file->last_page;
}

// Here 0 means no page, as at the end of a level or of the free list, so it passes.
bool link_within_file(const IndexFile* file, uint32_t page) {
    return page == 0 || within_file(file, page);
}

}  // namespace

const char* bt_node_problem(const IndexFile* file, const uint8_t* page) {
    const int page_size = file->page_size;
    const bool leaf = bt_node_is_leaf(page);
    if (!leaf && !within_file(file, bt_node_leftmost(page))) {
        return "leftmost child outside the file";
    }
    if (!link_within_file(file, bt_node_prev(page)) ||
        !link_within_file(file, bt_node_next(page))) {
        return "level link outside the file";
    }
    const int slot_bytes = leaf ? BT_LEAF_SLOT_BYTES : BT_INNER_SLOT_BYTES;
    const int count = bt_node_count(page);
    // The upper bound keeps the slot array inside the page, so the loop below can read each slot.
    if (count < (leaf ? 0 : -1) || count > (page_size - BT_NODE_HEADER_BYTES) / slot_bytes) {
        return "entry count out of range";
    }
    const int slots_end = BT_NODE_HEADER_BYTES + (count > 0 ? count : 0) * slot_bytes;
    const int key_start = bt_node_key_start(page);
    if (key_start < slots_end || key_start > page_size) {
        return "key area start outside the free space";
    }
    // Follows the keys as one unbroken run: in a 4096-byte page with a start of 4000 and keys of
    // 40 and 56 bytes, expected goes 4000, 4040, 4096 and meets the page end. Without entries the
    // start itself must be the page size.
    int expected = key_start;
    for (int i = 0; i < count; ++i) {
        const uint8_t* slot = bt_slot(page, i);
        const int offset = bt_slot_key_offset(slot);
        const int length = bt_slot_key_length(slot);
        if (!leaf && !within_file(file, bt_slot_child(slot))) {
            return "child outside the file";
        }
        if (length < 0 || offset + length > page_size) {
            return "key outside the page";
        }
        // A slot sharing its key with the one before adds no bytes to the run, so expected stays
        // put.
        if (i > 0 && bt_slots_share(page, i - 1, i)) {
            continue;
        }
        if (offset != expected) {
            return "key area not packed in slot order";
        }
        expected = offset + length;
    }
    if (expected != page_size) {
        return "key area does not end at the page end";
    }
    return nullptr;
}

bool bt_page_check(const void* context, uint32_t page_number, const uint8_t* data) {
    const auto* file = static_cast<const IndexFile*>(context);
    if (page_number == 0) {
        return true;
    }
    if (page_number > file->last_page) {
        return false;
    }
    if (bt_node_leftmost(data) == BT_FREE_MARK) {
        return link_within_file(file, bt_get_u32(data + BT_FREE_NEXT));
    }
    return bt_node_problem(file, data) == nullptr;
}

PageKind bt_kind_of(const uint8_t* page) {
    return bt_node_is_leaf(page) ? PageKind::leaf : PageKind::inner;
}

// Reads the pool's last error, so it must run before another pool call resets it.
int16_t bt_get_failure() {
    return bt_pool_error == BT_POOL_DAMAGED ? BT_E_DAMAGED : BT_E_PAGE_GET;
}

uint8_t* bt_node_get(BTree* tree, uint32_t page_number, PageKind kind, int16_t where) {
    PageFile* file = tree->file->page_file;
    // Page 0 passes bt_page_check unexamined; without this test a zero link would have the header
    // read as a node.
    if (kind != PageKind::any && (page_number == 0 || page_number > tree->file->last_page)) {
        bt_fail(BT_E_DAMAGED, where);
        return nullptr;
    }
    uint8_t* page = bt_page_get(file, page_number);
    if (page == nullptr) {
        bt_fail(bt_get_failure(), where);
        return nullptr;
    }
    const uint32_t mark = bt_node_leftmost(page);
    bool fits = true;
    switch (kind) {
        case PageKind::any:
            break;
        case PageKind::node:
            fits = mark != BT_FREE_MARK;
            break;
        case PageKind::leaf:
            fits = mark == BT_LEAF_MARK;
            break;
        case PageKind::inner:
            fits = mark != BT_LEAF_MARK && mark != BT_FREE_MARK;
            break;
        case PageKind::free:
            fits = mark == BT_FREE_MARK;
            break;
    }
    if (!fits) {
        // The caller gets only null and could not give this pin back itself.
        bt_page_release(file, page);
        bt_fail(BT_E_DAMAGED, where);
        return nullptr;
    }
    return page;
}

int16_t bt_header_valid(const IndexFile* file, int fd) {
    const bool empty = file->root_page == 0;
    const bool sound =
        link_within_file(file, file->root_page) && link_within_file(file, file->first_leaf) &&
        link_within_file(file, file->last_leaf) && link_within_file(file, file->free_list) &&
        empty == (file->height == 0) && empty == (file->first_leaf == 0) &&
        empty == (file->last_leaf == 0) && file->height >= 0;
    struct stat st;
    // Computed in 64 bits so that the highest page number plus one does not wrap to 0. With
    // last_page 9 and 1024-byte pages the file needs 10 * 1024 = 10240 bytes, page 0 included.
    const bool long_enough =
        fstat(fd, &st) == 0 &&
        st.st_size >= static_cast<off_t>(file->last_page + 1ull) * file->page_size;
    return sound && long_enough ? 1 : bt_fail(BT_E_DAMAGED, BT_AT_HEADER_READ);
}
