// The node entry primitives: editing one pinned page entry by entry (page-image operations),
// and reading or writing one header field of a page given by number (page-number operations).
//
// Key area invariants, kept by every operation here and relied on by insertion and deletion:
//  1. Key bytes are packed without gaps from the key area start up to the page end, in slot
//     order: slot 0's key begins at the key area start, each following distinct key begins where
//     the previous one ends, the last slot's key ends at the page end.
//  2. Adjacent slots whose keys compare equal may point at one shared copy (same offset); each
//     slot keeps its own key length. Keys that compare equal have equal lengths under every
//     comparison the library is used with, so the last sharer removes exactly the copy.
//  3. The bytes between the end of the slot array and the key area start are zero.
//
// Positions are slot numbers 0 ... count - 1; in an inner page -1 names the leftmost child. An
// inner page's count is -1 when it has no child at all, 0 when it has only the leftmost child.
//
// The page-image operations other than bt_node_insert check nothing: the caller guarantees a
// valid position, a page of the right kind and room for an insertion.
#pragma once

#include <cstdint>

#include "btree/tree.h"

struct NodeEntry {
    const uint8_t* key;  // the key bytes, not terminated
    int16_t key_length;  // number of key bytes, 0 allowed
    int32_t value;       // the entry's value
    int16_t duplicates;  // the caller's duplicates setting; separators carry 1
    uint32_t child;      // child page, for an entry that goes into an inner page
};

// The page size of the tree's file.
inline int16_t bt_tree_page_size(const BTree* tree) {
    return tree->file->page_size;
}

// Writes a fresh node header into a page just allocated (which may hold an old page's bytes) and
// clears the rest of it: leftmost child (BT_LEAF_MARK for a leaf), level links, entry count, and
// no key bytes.
void bt_node_init(uint8_t* page, int16_t page_size, uint32_t leftmost, uint32_t prev, uint32_t next,
                  int16_t count);

// An entry for slot i of a pinned page (its key points into the page).
NodeEntry bt_entry_of_slot(const uint8_t* page, int i, int16_t duplicates);

// Page-image operations.
int16_t bt_node_insert(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t position);
void bt_node_remove(uint8_t* page, int16_t position);
void bt_node_insert_slot(const NodeEntry& entry, uint8_t* page, int16_t position,
                         uint16_t key_offset);
void bt_node_insert_key(const BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t position,
                        uint16_t key_offset);
void bt_node_remove_slot(uint8_t* page, int16_t position, uint16_t* key_offset,
                         int16_t* key_length);
void bt_node_remove_key(uint8_t* page, int16_t position, uint16_t key_offset, int16_t key_length);
int16_t bt_node_key_shared(const uint8_t* page, int16_t position);
int16_t bt_node_sharable_key(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                             int16_t position, uint16_t* key_offset);
int16_t bt_node_entry_key_equal(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                                int16_t position);
int16_t bt_node_keys_equal(const BTree* tree, const uint8_t* page_a, int16_t position_a,
                           const uint8_t* page_b, int16_t position_b);
int16_t bt_node_used_bytes(const BTree* tree, const uint8_t* page);
int16_t bt_node_free_bytes(const BTree* tree, const uint8_t* page);
int16_t bt_node_run_bytes(const uint8_t* page, int16_t first, int16_t last);
int bt_node_find_entry(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                       int16_t* position);

// bt_node_remove, then every cursor of every handle on the tree's file that stood in this leaf
// is kept on the entry it designated (or moved on past a removed last entry).
void bt_remove_entry(BTree* tree, uint32_t page_number, uint8_t* page, int16_t position);

// Page-number operations: each gets the page, reads or writes one field and hands it back.
// 1, or -1 with bt_error 6 / 8 / 9 at the operation's own step number.
int16_t bt_read_leftmost(BTree* tree, uint32_t page_number, uint32_t* leftmost);
int16_t bt_read_next(BTree* tree, uint32_t page_number, uint32_t* next);
int16_t bt_read_prev(BTree* tree, uint32_t page_number, uint32_t* prev);
int16_t bt_read_count(BTree* tree, uint32_t page_number, int16_t* count);
int16_t bt_write_next(BTree* tree, uint32_t page_number, uint32_t next);
int16_t bt_write_prev(BTree* tree, uint32_t page_number, uint32_t prev);
// The child of an inner page to descend into for the entry, and the position it hangs from
// (-1 = leftmost child); 0xFFFFFFFF on error.
uint32_t bt_child_for(BTree* tree, const NodeEntry& entry, uint32_t page_number, int16_t* position);
// The kind of a page met on the way down, at a level where a leaf must stand (bottom) or must
// not: *leaf receives which it is. 1, or -1: BT_E_FREE_PAGE for a free page and BT_E_DAMAGED for
// a page of the other kind, both at `where` (only a damaged file has either).
int16_t bt_descend_kind(BTree* tree, uint32_t page_number, bool bottom, int16_t where, bool* leaf);
// The leaf reached by following leftmost-child fields (the page itself when it is a leaf). On
// failure *leaf holds the page number that failed.
int16_t bt_leftmost_leaf(BTree* tree, uint32_t page_number, uint32_t* leaf);
