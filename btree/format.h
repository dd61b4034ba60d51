// SPDX-License-Identifier: MIT
// The index file format, and the little-endian accessors every page is read and written through.
//
// An index is one file of fixed-size pages. Page n occupies bytes n * page size up to
// (n + 1) * page size - 1. Page 0 holds the header; every other page up to the header's last page
// is a node of the B+tree (a leaf or an inner node) or a free page. All numbers are little-endian;
// page numbers are unsigned 32-bit, values signed 32-bit, counts and offsets inside a page 16-bit.
// Page number 0 is never a child, sibling, leaf or free-list link: 0 there always means "none".
//
// Header (first 26 bytes of page 0; the rest of page 0 is zero at creation and left alone after):
//   offset  width  field
//     0     u16    page size     bytes per page (never below 38)
//     2     u32    root page     root node; 0 = the tree is empty
//     6     u32    last page     highest page number in the file (0 = only the header page)
//    10     u32    first leaf    leftmost leaf; 0 = none
//    14     u32    last leaf     rightmost leaf; 0 = none
//    18     u32    free list     first free page; 0 = none
//    22     u16    height        levels: 0 empty, 1 when the root is a leaf, +1 per inner level
//    24     u16    check word    XOR of the twelve 16-bit words at offsets 0, 2, ..., 22
//
// Node page: a 16-byte node header, then the slot array in ascending entry order; key bytes are
// packed at the end of the page and grow downward.
//   offset  width  field
//     0     u32    leftmost child   inner node: child left of the first entry;
//                                   leaf: 0xFFFFFFFF, which marks the page as a leaf
//     4     u32    previous page    node to the left on the same level; 0 = none
//     8     u32    next page        node to the right on the same level; 0 = none
//    12     i16    entry count      slots in use; an inner node may transiently hold -1 (no child)
//    14     u16    key area start   lowest byte used by key bytes; the page size when there is none
//    16            slots            leaf slots 8 bytes, inner slots 12 bytes, without gaps
//
// Slot: u16 key offset (from the page start), u16 key length (0 allowed), i32 value; an inner slot
// adds u32 child: the subtree holding entries not less than this slot's (key, value) and less
// than the next slot's. Slot i starts at 16 + 8 i in a leaf and 16 + 12 i in an inner node.
//
// Key area: raw key bytes between the key area start and the page end. Adjacent slots whose keys
// compare equal may share one copy (same offset and length). The free space of a node is the gap
// between the end of the slot array and the key area start.
//
// Free page: 0 in bytes 0-3, the next free page (or 0) in bytes 4-7; the rest is left as it was.
// So the first four bytes tell a page's kind: 0xFFFFFFFF a leaf, 0 a free page, else inner.
//
// The file grows one page at a time (a new page is written as zeros at once and the header's
// last page raised); it never shrinks: emptied pages go onto the free list.
#pragma once

#include <cstdint>
#include <cstring>

// Little-endian field accessors. Pages are never cast to structs, so the format is the same on
// every machine.
inline uint16_t bt_get_u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t bt_get_i16(const uint8_t* p) {
    return static_cast<int16_t>(bt_get_u16(p));
}
inline uint32_t bt_get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t bt_get_i32(const uint8_t* p) {
    return static_cast<int32_t>(bt_get_u32(p));
}

inline void bt_put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void bt_put_i16(uint8_t* p, int16_t v) {
    bt_put_u16(p, static_cast<uint16_t>(v));
}
inline void bt_put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void bt_put_i32(uint8_t* p, int32_t v) {
    bt_put_u32(p, static_cast<uint32_t>(v));
}

// Header field offsets.
constexpr int BT_HDR_PAGE_SIZE = 0;
constexpr int BT_HDR_ROOT = 2;
constexpr int BT_HDR_LAST_PAGE = 6;
constexpr int BT_HDR_FIRST_LEAF = 10;
constexpr int BT_HDR_LAST_LEAF = 14;
constexpr int BT_HDR_FREE_LIST = 18;
constexpr int BT_HDR_HEIGHT = 22;
constexpr int BT_HDR_CHECK = 24;
constexpr int BT_HEADER_BYTES = 26;
constexpr int BT_HEADER_WORDS = 12;  // words covered by the check word

constexpr int16_t BT_MIN_PAGE_SIZE = 38;
constexpr int16_t BT_DEFAULT_PAGE_SIZE = 512;

// Node header field offsets.
constexpr int BT_NODE_LEFTMOST = 0;
constexpr int BT_NODE_PREV = 4;
constexpr int BT_NODE_NEXT = 8;
constexpr int BT_NODE_COUNT = 12;
constexpr int BT_NODE_KEY_START = 14;
constexpr int BT_NODE_HEADER_BYTES = 16;

constexpr uint32_t BT_LEAF_MARK = 0xFFFFFFFF;  // leftmost-child field of a leaf
constexpr uint32_t BT_FREE_MARK = 0;           // leftmost-child field of a free page
constexpr int BT_FREE_NEXT = 4;                // next free page, in a free page

// Slot layout.
constexpr int BT_LEAF_SLOT_BYTES = 8;
constexpr int BT_INNER_SLOT_BYTES = 12;
constexpr int BT_SLOT_KEY_OFFSET = 0;
constexpr int BT_SLOT_KEY_LENGTH = 2;
constexpr int BT_SLOT_VALUE = 4;
constexpr int BT_SLOT_CHILD = 8;

// XOR, starting from 0, of count consecutive little-endian 16-bit words.
uint16_t bt_header_check(const uint8_t* words, int count);
