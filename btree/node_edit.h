// SPDX-License-Identifier: MIT
// The page-image operations: editing one pinned node page entry by entry, with the slot array and
// the key area kept packed, key sharing, and sizes.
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

#include "btree/node_entry.h"

// Writes a fresh node header into a page just allocated (which may hold an old page's bytes) and
// clears the rest of it: leftmost child (BT_LEAF_MARK for a leaf), level links, entry count, and
// no key bytes.
void bt_node_init(uint8_t* page, int16_t page_size, uint32_t leftmost, uint32_t prev, uint32_t next,
                  int16_t count);

// An entry for slot i of a pinned page (its key points into the page).
NodeEntry bt_entry_of_slot(const uint8_t* page, int i, int16_t duplicates);

int16_t bt_node_insert(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t position);
void bt_node_remove(uint8_t* page, int16_t position);
void bt_node_insert_slot(const NodeEntry& entry, uint8_t* page, int16_t position,
                         uint16_t key_offset);
void bt_node_insert_key(const BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t position,
                        uint16_t key_offset);
void bt_node_remove_slot(uint8_t* page, int16_t position, uint16_t* key_offset,
                         int16_t* key_length);
void bt_node_remove_key(uint8_t* page, int16_t position, uint16_t key_offset, int16_t key_length);
// Appends source's slots first ... first + count - 1 after the last slot of page (a page of the
// same kind with the room), their keys packed after page's keys: sharing inside the run is kept,
// and the run's first key shares page's last copy when the two compare equal. An inner page's
// count of -1 counts as no slot.
void bt_node_append_run(const BTree* tree, uint8_t* page, const uint8_t* source, int16_t first,
                        int16_t count);
// Removes every slot from `kept` on, with their key copies (a copy still used by slot kept - 1
// stays); the keys left move up to end at the page end.
void bt_node_truncate(const BTree* tree, uint8_t* page, int16_t kept);
// Drops a page's first n entries after they moved (for an inner page the leftmost child counts
// as one), clearing their slot and key bytes.
void bt_node_remove_first(const BTree* tree, uint8_t* page, int16_t n);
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
// Whether the entry of slot position sorts after the slot before it and before the slot after it.
bool bt_node_in_order_at(const BTree* tree, const uint8_t* page, int16_t position);
int bt_node_find_entry(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                       int16_t* position);
