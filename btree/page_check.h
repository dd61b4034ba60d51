// SPDX-License-Identifier: MIT
// Checks of pages read from an index file, and getting a page of an expected kind.
//
// Every page the pool reads from the file is checked before it is used (bt_page_check, run by the
// pool): its kind, its entry count, its key area and every slot's key bytes inside the page, and
// every page number it holds within the file. A page that passes can be read slot by slot without
// leaving the page. Pages reached through a link (a child, a sibling, the free list) are also
// checked for the kind the step expects (bt_node_get), so a damaged link never makes a leaf read
// as an inner page or a free page as a node.
#pragma once

#include <cstdint>

#include "btree/pool.h"
#include "btree/tree.h"

enum class PageKind {
    any,    // whatever the page holds (the caller looks at its kind itself)
    node,   // a leaf or an inner page
    leaf,   // a leaf
    inner,  // an inner page
    free,   // a page on the free list
};

// What is wrong with a node page (a leaf or an inner page) as far as reading it goes: a page
// number outside the file, an entry count or key area start out of range, a key outside the page
// or a key area not packed in slot order to the page end. Null when the page is sound.
const char* bt_node_problem(const IndexFile* file, const uint8_t* page);

// The pool's check of a page just read; context is the file's IndexFile. Page 0 (the header) is
// checked when the file is opened, not here.
bool bt_page_check(const void* context, uint32_t page_number, const uint8_t* data);

// The kind a page of the same level as this one has.
PageKind bt_kind_of(const uint8_t* page);

// A pinned page of the expected kind; null with bt_error set at `where` on failure:
// BT_E_DAMAGED when the page failed its check or is of another kind, BT_E_PAGE_GET when it could
// not be read.
uint8_t* bt_node_get(BTree* tree, uint32_t page_number, PageKind kind, int16_t where);

// bt_node_get with the page held by a guard that gives it back at `where`; holds nothing on
// failure.
inline PinnedPage bt_node_pin(BTree* tree, uint32_t page_number, PageKind kind, int16_t where) {
    return PinnedPage(tree->file->page_file, bt_node_get(tree, page_number, kind, where), where);
}

// The bt_error for a failed page get: BT_E_DAMAGED when the page failed its check.
int16_t bt_get_failure();

// Checks the header copy against the file after it was read: every page number in it within the
// file, an empty tree exactly when the root is 0, and the file long enough for its last page.
int16_t bt_header_valid(const IndexFile* file, int fd);
