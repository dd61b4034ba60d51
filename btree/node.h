// SPDX-License-Identifier: MIT
// Read and write access to the fields of a node page and its slots (layout in format.h).
#pragma once

#include <cstdint>

#include "btree/format.h"

inline bool bt_node_is_leaf(const uint8_t* page) {
    return bt_get_u32(page + BT_NODE_LEFTMOST) == BT_LEAF_MARK;
}
inline int bt_node_slot_bytes(const uint8_t* page) {
    return bt_node_is_leaf(page) ? BT_LEAF_SLOT_BYTES : BT_INNER_SLOT_BYTES;
}
inline int16_t bt_node_count(const uint8_t* page) {
    return bt_get_i16(page + BT_NODE_COUNT);
}
inline void bt_node_set_count(uint8_t* page, int16_t count) {
    bt_put_i16(page + BT_NODE_COUNT, count);
}
inline uint16_t bt_node_key_start(const uint8_t* page) {
    return bt_get_u16(page + BT_NODE_KEY_START);
}
inline void bt_node_set_key_start(uint8_t* page, uint16_t start) {
    bt_put_u16(page + BT_NODE_KEY_START, start);
}
inline uint32_t bt_node_leftmost(const uint8_t* page) {
    return bt_get_u32(page + BT_NODE_LEFTMOST);
}
inline uint32_t bt_node_prev(const uint8_t* page) {
    return bt_get_u32(page + BT_NODE_PREV);
}
inline uint32_t bt_node_next(const uint8_t* page) {
    return bt_get_u32(page + BT_NODE_NEXT);
}

// Slot i of a page (leaf or inner, by the page's own kind).
inline uint8_t* bt_slot(uint8_t* page, int i) {
    return page + BT_NODE_HEADER_BYTES + bt_node_slot_bytes(page) * i;
}
inline const uint8_t* bt_slot(const uint8_t* page, int i) {
    return page + BT_NODE_HEADER_BYTES + bt_node_slot_bytes(page) * i;
}
inline uint16_t bt_slot_key_offset(const uint8_t* slot) {
    return bt_get_u16(slot + BT_SLOT_KEY_OFFSET);
}
inline int16_t bt_slot_key_length(const uint8_t* slot) {
    return bt_get_i16(slot + BT_SLOT_KEY_LENGTH);
}
inline int32_t bt_slot_value(const uint8_t* slot) {
    return bt_get_i32(slot + BT_SLOT_VALUE);
}
inline uint32_t bt_slot_child(const uint8_t* slot) {
    return bt_get_u32(slot + BT_SLOT_CHILD);
}
// The key bytes a slot points at, inside its page.
inline const uint8_t* bt_slot_key(const uint8_t* page, const uint8_t* slot) {
    return page + bt_slot_key_offset(slot);
}

// Whether slots a and b of a page use one shared copy of their key bytes. An empty key has no
// bytes and its offset is where the next key begins, so an equal offset alone does not mean
// sharing: the lengths must match too.
inline bool bt_slots_share(const uint8_t* page, int a, int b) {
    const uint8_t* slot_a = bt_slot(page, a);
    const uint8_t* slot_b = bt_slot(page, b);
    return bt_slot_key_offset(slot_a) == bt_slot_key_offset(slot_b) &&
           bt_slot_key_length(slot_a) == bt_slot_key_length(slot_b);
}
