// SPDX-License-Identifier: MIT
// The records behind a handle: BTree (one per bt_open / bt_create), IndexFile (one per open file
// name, shared by every handle on it, with the working copy of the header) and BTreeCursor.
// A shared type file: the operations on these records are declared in records.h (live lists),
// header.h (the header page) and open_close.h (flushing and closing).
#pragma once

#include <cstdint>
#include <string>

#include "btree/btree.h"
#include "btree/compare.h"
#include "btree/library.h"

struct PageFile;

// A position in the tree. States: 1 = on the entry at (page, index); -2 = never positioned;
// -3 = after the last entry (page and index -1).
struct BTreeCursor {
    int16_t state;
    uint32_t page;
    int16_t index;
};

constexpr int16_t BT_CURSOR_ON_ENTRY = 1;
constexpr int16_t BT_CURSOR_UNSET = -2;
constexpr int16_t BT_CURSOR_AFTER_LAST = -3;
constexpr uint32_t BT_NO_PAGE = 0xFFFFFFFF;

// The header copy is the working copy: insertion and deletion change it here, and page 0 on disk
// is brought up to date only by bt_flush (also run by bt_close).
struct IndexFile {
    int16_t page_size;      // header copy: bytes per page
    uint32_t root_page;     // header copy: root node, 0 = empty tree
    uint32_t last_page;     // header copy: highest page number in the file
    uint32_t first_leaf;    // header copy: leftmost leaf, 0 = none
    uint32_t last_leaf;     // header copy: rightmost leaf, 0 = none
    uint32_t free_list;     // header copy: first free page, 0 = none
    int16_t height;         // header copy: number of levels
    int16_t check_word;     // set when a new header is built; recomputed at every header write
    IndexFile* link;        // next IndexFile on bt_open_files
    int16_t open_count;     // BTree handles open on this file
    PageFile* page_file;    // the pool's record of the open file; null until it is opened
    std::string name;       // the file name exactly as given
    uint32_t changes;       // insertions and deletions begun on the file since it was opened
    uint32_t pages_to_add;  // pages the running insertion may still take (see bt_page_alloc)
};

struct BTree {
    BTree* link;            // next BTree on bt_open_trees
    IndexFile* file;        // the shared file record
    bt_compare_fn compare;  // as given, or bt_compare_keys
    BTreeCursor cursor;     // position of the last lookup, kept on its entry when entries move
    // The entry the ordered walk copied out last, and the file's change count then: while the
    // count stands, the position still designates that entry and the next step starts there.
    BTreeCursor walk;
    uint32_t walk_changes;
};

// Orders two keys by the tree's comparison function; the default one is called inline.
inline int bt_tree_compare(const BTree* tree, const void* key_a, int16_t length_a,
                           const void* key_b, int16_t length_b) {
    if (tree->compare == bt_compare_keys) {
        return bt_compare_keys_inline(key_a, length_a, key_b, length_b);
    }
    return tree->compare(key_a, length_a, key_b, length_b);
}

// Hands the cursor of every handle on the tree's file that stands in page page_number to
// move(BTreeCursor&), which keeps it on the entry it designated after entries of the page moved.
template <typename Move>
void bt_move_cursors(const BTree* tree, uint32_t page_number, Move move) {
    for (BTree* other = bt_open_trees; other != nullptr; other = other->link) {
        if (other->file == tree->file && other->cursor.page == page_number) {
            move(other->cursor);
        }
    }
}
