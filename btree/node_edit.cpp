// SPDX-License-Identifier: MIT
// Page-image operations: inserting and removing one entry of a pinned node page, or a run of
// entries moved between siblings, with the slot array and the key area kept packed (invariants in
// node_edit.h), key sharing, and sizes.
#include "btree/node_edit.h"

#include <cassert>
#include <cstring>

#include "btree/library.h"
#include "btree/lookup.h"
#include "btree/node.h"
#include "btree/node_fields.h"
#include "btree/page_check.h"
#include "btree/pool.h"

namespace {

void set_slot_key_offset(uint8_t* slot, uint16_t offset) {
    bt_put_u16(slot + BT_SLOT_KEY_OFFSET, offset);
}

// Equality here is the handle's comparison, not a byte match, and the entry's value plays no part.
// Two entries with equal keys and different values therefore count as equal, which is what lets
// them share one copy of the key.
bool keys_equal(const BTree* tree, const uint8_t* key_a, int16_t length_a, const uint8_t* key_b,
                int16_t length_b) {
    return bt_tree_compare(tree, key_a, length_a, key_b, length_b) == 0;
}

}  // namespace

// A count of 0 gives an inner page whose one child is `leftmost`. A count of -1 marks an inner
// page with no child yet, the state that bt_node_insert and bt_node_remove handle at position -1.
void bt_node_init(uint8_t* page, int16_t page_size, uint32_t leftmost, uint32_t prev, uint32_t next,
                  int16_t count) {
    std::memset(page, 0, static_cast<size_t>(page_size));
    bt_put_u32(page + BT_NODE_LEFTMOST, leftmost);
    bt_put_u32(page + BT_NODE_PREV, prev);
    bt_put_u32(page + BT_NODE_NEXT, next);
    bt_node_set_count(page, count);
    // The key area is filled from the page end downwards, so a start equal to the page size means
    // that no key bytes are stored.
    bt_node_set_key_start(page, static_cast<uint16_t>(page_size));
}

// The entry's key points into the page and is not copied. It holds good only while the page stays
// pinned and its key area does not move. A leaf slot has no child field, so child is 0 for a leaf.
NodeEntry bt_entry_of_slot(const uint8_t* page, int i, int16_t duplicates) {
    const uint8_t* slot = bt_slot(page, i);
    NodeEntry entry{};
    entry.key = bt_slot_key(page, slot);
    entry.key_length = bt_slot_key_length(slot);
    entry.value = bt_slot_value(slot);
    entry.duplicates = duplicates;
    entry.child = bt_node_is_leaf(page) ? 0 : bt_slot_child(slot);
    return entry;
}

// Position runs from 0 to the entry count, or is -1 on an inner page to put entry.child in front
// of all children; in that case entry.key and entry.value are not used. The caller marks the page
// changed, as bt_move_entries_left does.
int16_t bt_node_insert(BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t position) {
    NodeEntry placed = entry;
    uint8_t* leaf = nullptr;
    if (!bt_node_is_leaf(page) && position == -1) {
        // The first child of an empty inner page needs no separator, so it takes no slot and the
        // count goes from -1 to 0.
        if (bt_node_count(page) == -1) {
            bt_put_u32(page + BT_NODE_LEFTMOST, entry.child);
            bt_node_set_count(page, 0);
            return 1;
        }
        // The new child goes left of the present leftmost child, which moves into slot 0 under
        // the smallest entry of its subtree: the first entry of its first leaf.
        const uint32_t old_leftmost = bt_node_leftmost(page);
        uint32_t leaf_number = 0;
        if (bt_leftmost_leaf(tree, old_leftmost, &leaf_number) != 1) {
            return -1;
        }
        // The leaf stays pinned until the end because placed.key will point into it. Both steps
        // that can fail here come before the first write, so a failure leaves the page as it was.
        leaf = bt_node_get(tree, leaf_number, PageKind::leaf, BT_AT_PAGE_INSERT);
        if (leaf == nullptr) {
            return -1;
        }
        placed = bt_entry_of_slot(leaf, 0, entry.duplicates);
        placed.child = old_leftmost;
        bt_put_u32(page + BT_NODE_LEFTMOST, entry.child);
        position = 0;
    }
    // The entry takes one slot and, unless it shares a neighbour's copy, its key's bytes; the
    // caller made sure that they fit.
    [[maybe_unused]] const int free_before = bt_node_free_bytes(tree, page);
    [[maybe_unused]] int taken = bt_node_slot_bytes(page);
    uint16_t key_offset = 0;
    // An equal key at either neighbour costs a slot and no key bytes. The key area then stays as
    // it is, and no other slot's offset changes.
    if (bt_node_sharable_key(tree, placed, page, position, &key_offset)) {
        bt_node_insert_slot(placed, page, position, key_offset);
    } else {
        taken += placed.key_length;
        // Keys lie in slot order, the last one ending at the page end, so the new key must end
        // where the key now at this position begins. The limit is read before the slots shift,
        // while that entry still has this index.
        const uint16_t limit = position == bt_node_count(page)
                                   ? static_cast<uint16_t>(bt_tree_page_size(tree))
                                   : bt_slot_key_offset(bt_slot(page, position));
        key_offset = static_cast<uint16_t>(limit - placed.key_length);
        // The slot goes in first: bt_node_insert_key expects the raised count and finds the
        // following entry at position + 1.
        bt_node_insert_slot(placed, page, position, key_offset);
        bt_node_insert_key(tree, placed, page, position, key_offset);
    }
    assert(bt_node_free_bytes(tree, page) == free_before - taken && free_before >= taken);
    // By now the key bytes have been copied, so the leaf can go. When this release fails, the page
    // already holds the new entry although the result is an error.
    if (leaf != nullptr && bt_page_release(tree->file->page_file, leaf) != 1) {
        return bt_fail(BT_E_PAGE_RELEASE, BT_AT_PAGE_INSERT);
    }
    return 1;
}

// Writes the slot and raises the count but moves no key bytes. The count must be at least
// `position`, since the difference becomes the size of the move; at the end of the array that size
// is 0.
void bt_node_insert_slot(const NodeEntry& entry, uint8_t* page, int16_t position,
                         uint16_t key_offset) {
    const int16_t count = bt_node_count(page);
    const int slot_bytes = bt_node_slot_bytes(page);
    uint8_t* slot = bt_slot(page, position);
    std::memmove(slot + slot_bytes, slot, static_cast<size_t>(count - position) * slot_bytes);
    set_slot_key_offset(slot, key_offset);
    bt_put_i16(slot + BT_SLOT_KEY_LENGTH, entry.key_length);
    bt_put_i32(slot + BT_SLOT_VALUE, entry.value);
    if (!bt_node_is_leaf(page)) {
        bt_put_u32(slot + BT_SLOT_CHILD, entry.child);
    }
    bt_node_set_count(page, static_cast<int16_t>(count + 1));
}

// Opens a gap by sliding the keys of all earlier entries down. With start 500, limit 506 and a
// 4-byte key, bytes 500 to 505 move to 496 to 501, the key fills 502 to 505 and the start becomes
// 496. entry.key must not point into the moved bytes, because they move before the copy.
void bt_node_insert_key(const BTree* tree, const NodeEntry& entry, uint8_t* page, int16_t position,
                        uint16_t key_offset) {
    const int16_t count = bt_node_count(page);
    const int length = entry.key_length;
    const uint16_t limit = position == count - 1 ? static_cast<uint16_t>(bt_tree_page_size(tree))
                                                 : bt_slot_key_offset(bt_slot(page, position + 1));
    const uint16_t start = bt_node_key_start(page);
    std::memmove(page + start - length, page + start, static_cast<size_t>(limit - start));
    // memcpy must not be given a null pointer even for zero bytes, so an empty key skips the copy.
    if (length > 0) {
        std::memcpy(page + key_offset, entry.key, static_cast<size_t>(length));
    }
    bt_node_set_key_start(page, static_cast<uint16_t>(start - length));
    // Keys of later slots lie above the gap and did not move, so their offsets stay.
    for (int i = 0; i < position; ++i) {
        uint8_t* slot = bt_slot(page, i);
        set_slot_key_offset(slot, static_cast<uint16_t>(bt_slot_key_offset(slot) - length));
    }
}

// Position -1 on an inner page removes the leftmost child. Slot 0's child takes its place and slot
// 0 goes with its key, or, when no slot is left, the count drops to -1 for a page without
// children.
void bt_node_remove(uint8_t* page, int16_t position) {
    if (!bt_node_is_leaf(page) && position == -1) {
        if (bt_node_count(page) == 0) {
            bt_node_set_count(page, -1);
            return;
        }
        bt_put_u32(page + BT_NODE_LEFTMOST, bt_slot_child(bt_slot(page, 0)));
        position = 0;
    }
    if (bt_node_count(page) < 1) {
        return;
    }
    // Sharing must be tested while the slot is still there to compare with its neighbours. If a
    // neighbour uses the same copy, the key bytes have to stay for it.
    const bool shared = bt_node_key_shared(page, position) != 0;
    uint16_t key_offset = 0;
    int16_t key_length = 0;
    bt_node_remove_slot(page, position, &key_offset, &key_length);
    if (!shared) {
        bt_node_remove_key(page, position, key_offset, key_length);
    }
}

// Hands out the key's offset and length before the slot is overwritten, since bt_node_remove_key
// needs them afterwards. The slot freed at the end of the array is zeroed.
void bt_node_remove_slot(uint8_t* page, int16_t position, uint16_t* key_offset,
                         int16_t* key_length) {
    const int16_t count = bt_node_count(page);
    const int slot_bytes = bt_node_slot_bytes(page);
    uint8_t* slot = bt_slot(page, position);
    *key_offset = bt_slot_key_offset(slot);
    *key_length = bt_slot_key_length(slot);
    std::memmove(slot, slot + slot_bytes, static_cast<size_t>(count - 1 - position) * slot_bytes);
    std::memset(bt_slot(page, count - 1), 0, static_cast<size_t>(slot_bytes));
    bt_node_set_count(page, static_cast<int16_t>(count - 1));
}

// Runs after the slot is gone and closes the gap by sliding the lower keys up. With start 496 and
// a 4-byte key at 502, bytes 496 to 501 move to 500 to 505, bytes 496 to 499 are zeroed and the
// start becomes 500. Slots before `position` kept their index, and theirs are the offsets to
// raise.
void bt_node_remove_key(uint8_t* page, int16_t position, uint16_t key_offset, int16_t key_length) {
    if (!bt_node_is_leaf(page) && bt_node_count(page) == -1) {
        return;
    }
    const uint16_t start = bt_node_key_start(page);
    std::memmove(page + start + key_length, page + start, static_cast<size_t>(key_offset - start));
    std::memset(page + start, 0, static_cast<size_t>(key_length));
    bt_node_set_key_start(page, static_cast<uint16_t>(start + key_length));
    for (int i = 0; i < position; ++i) {
        uint8_t* slot = bt_slot(page, i);
        set_slot_key_offset(slot, static_cast<uint16_t>(bt_slot_key_offset(slot) + key_length));
    }
}

// Copies `count` slots and their keys behind the page's last entry and leaves the source
// unchanged; bt_move_entries_left then drops them there with bt_node_remove_first. Both pages must
// be of one kind, because the page's slot size is used for the source too, and the caller must
// have checked the room.
void bt_node_append_run(const BTree* tree, uint8_t* page, const uint8_t* source, int16_t first,
                        int16_t count) {
    if (count <= 0) {
        return;
    }
    const int page_size = bt_tree_page_size(tree);
    const int slot_bytes = bt_node_slot_bytes(page);
    const int c = bt_node_count(page) > 0 ? bt_node_count(page) : 0;
    const uint8_t* run_first = bt_slot(source, first);
    const uint8_t* run_last = bt_slot(source, first + count - 1);
    const int run_start = bt_slot_key_offset(run_first);
    // When the page's last key equals the run's first, the run uses the page's copy and its own
    // first key is not copied.
    const bool seam_shared = c > 0 && bt_node_keys_equal(tree, page, static_cast<int16_t>(c - 1),
                                                         source, static_cast<int16_t>(first)) != 0;
    const int skip = seam_shared ? bt_slot_key_length(run_first) : 0;
    // Packed keys make the run's bytes one block, with shared copies counted once. Source offsets
    // 490, 490 and 494 with a last length of 6 give 500 - 490 = 10 bytes, or 6 when the 4-byte
    // first key is shared at the seam.
    const int d = bt_slot_key_offset(run_last) + bt_slot_key_length(run_last) - run_start - skip;
    // The page's keys move down by the run's key bytes; the run's keys take the page end.
    const int start = bt_node_key_start(page);
    std::memmove(page + start - d, page + start, static_cast<size_t>(page_size - start));
    uint8_t* const to = bt_slot(page, c);
    // These offsets must be lowered before the run's are worked out: with a shared seam the first
    // new offset is read from slot c - 1.
    for (uint8_t* slot = bt_slot(page, 0); slot < to; slot += slot_bytes) {
        set_slot_key_offset(slot, static_cast<uint16_t>(bt_slot_key_offset(slot) - d));
    }
    std::memcpy(page + page_size - d, source + run_start + skip, static_cast<size_t>(d));
    std::memcpy(to, run_first, static_cast<size_t>(count) * slot_bytes);
    // New offsets from the source's: a slot whose source offset equals the one before it keeps
    // sharing that copy; otherwise it starts where the one before it ends.
    int offset = seam_shared ? bt_slot_key_offset(bt_slot(page, c - 1)) : page_size - d;
    set_slot_key_offset(to, static_cast<uint16_t>(offset));
    for (int j = 1; j < count; ++j) {
        const uint8_t* before = run_first + (j - 1) * slot_bytes;
        // An empty key has the same offset as the key after it, and not advancing is right there
        // too, as its length is 0.
        if (bt_slot_key_offset(before + slot_bytes) != bt_slot_key_offset(before)) {
            offset += bt_slot_key_length(before);
        }
        set_slot_key_offset(to + j * slot_bytes, static_cast<uint16_t>(offset));
    }
    bt_node_set_count(page, static_cast<int16_t>(c + count));
    bt_node_set_key_start(page, static_cast<uint16_t>(start - d));
}

// Keeps the first `kept` entries and slides their keys up to the page end. With page size 512,
// start 480 and the last kept key ending at 500, the distance is 12: the keys move to 492 and
// bytes 480 to 491 are zeroed. A copy shared by the last kept and first dropped entry survives, as
// it lies below that end.
void bt_node_truncate(const BTree* tree, uint8_t* page, int16_t kept) {
    const int page_size = bt_tree_page_size(tree);
    const int count = bt_node_count(page);
    const int start = bt_node_key_start(page);
    const int last = kept - 1;
    // With nothing kept, the end equals the start, so no bytes move and the whole key area is
    // zeroed.
    const int kept_end = last >= 0 ? bt_slot_key_offset(bt_slot(page, last)) +
                                         bt_slot_key_length(bt_slot(page, last))
                                   : start;
    const int distance = page_size - kept_end;
    std::memmove(page + start + distance, page + start, static_cast<size_t>(kept_end - start));
    std::memset(page + start, 0, static_cast<size_t>(distance));
    bt_node_set_key_start(page, static_cast<uint16_t>(start + distance));
    uint8_t* const end = bt_slot(page, kept);
    const int slot_bytes = bt_node_slot_bytes(page);
    for (uint8_t* slot = bt_slot(page, 0); slot < end; slot += slot_bytes) {
        set_slot_key_offset(slot, static_cast<uint16_t>(bt_slot_key_offset(slot) + distance));
    }
    if (count > kept) {
        std::memset(end, 0, static_cast<size_t>(count - kept) * slot_bytes);
    }
    bt_node_set_count(page, kept);
}

// On an inner page n counts the leftmost child, so n - 1 slots go and n must be at least 1. The
// leftmost field itself is not touched.
void bt_node_remove_first(const BTree* tree, uint8_t* page, int16_t n) {
    const int page_size = bt_tree_page_size(tree);
    const int count = bt_node_count(page);
    const int first_kept = bt_node_is_leaf(page) ? n : n - 1;
    const int kept = count - first_kept > 0 ? count - first_kept : 0;
    const int slot_bytes = bt_node_slot_bytes(page);
    const int start = bt_node_key_start(page);
    // The kept keys already end at the page end, so neither they nor their offsets change. A copy
    // shared across the cut begins at this offset and is kept.
    const int end = kept > 0 ? bt_slot_key_offset(bt_slot(page, first_kept)) : page_size;
    std::memset(page + start, 0, static_cast<size_t>(end - start));
    bt_node_set_key_start(page, static_cast<uint16_t>(end));
    if (kept > 0) {
        std::memmove(bt_slot(page, 0), bt_slot(page, first_kept),
                     static_cast<size_t>(kept * slot_bytes));
    }
    if (count > kept) {
        std::memset(bt_slot(page, kept), 0, static_cast<size_t>((count - kept) * slot_bytes));
    }
    bt_node_set_count(page, static_cast<int16_t>(kept));
}

// Looking at the two neighbours is enough, because entry order puts equal keys side by side.
int16_t bt_node_key_shared(const uint8_t* page, int16_t position) {
    const int16_t count = bt_node_count(page);
    if (position > 0 && bt_slots_share(page, position - 1, position)) {
        return 1;
    }
    if (position < count - 1 && bt_slots_share(page, position, position + 1)) {
        return 1;
    }
    return 0;
}

// `position` is where the entry would go, so its neighbours are the entries now at position and
// position - 1. On 0, *key_offset may hold the offset of a key that did not match and must not be
// used.
int16_t bt_node_sharable_key(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                             int16_t position, uint16_t* key_offset) {
    const int16_t count = bt_node_count(page);
    if (position < count) {
        *key_offset = bt_slot_key_offset(bt_slot(page, position));
        if (bt_node_entry_key_equal(tree, entry, page, position)) {
            return 1;
        }
    }
    if (position > 0) {
        *key_offset = bt_slot_key_offset(bt_slot(page, position - 1));
        if (bt_node_entry_key_equal(tree, entry, page, position - 1)) {
            return 1;
        }
    }
    return 0;
}

int16_t bt_node_entry_key_equal(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                                int16_t position) {
    const uint8_t* slot = bt_slot(page, position);
    return keys_equal(tree, entry.key, entry.key_length, bt_slot_key(page, slot),
                      bt_slot_key_length(slot));
}

int16_t bt_node_keys_equal(const BTree* tree, const uint8_t* page_a, int16_t position_a,
                           const uint8_t* page_b, int16_t position_b) {
    const uint8_t* a = bt_slot(page_a, position_a);
    const uint8_t* b = bt_slot(page_b, position_b);
    return keys_equal(tree, bt_slot_key(page_a, a), bt_slot_key_length(a), bt_slot_key(page_b, b),
                      bt_slot_key_length(b));
}

// A shared key copy counts once, because key bytes are measured from the key start to the page
// end. An inner page with one entry and a 10-byte key uses 28 + 10 = 38 bytes. A count of -1 adds
// no slots.
int16_t bt_node_used_bytes(const BTree* tree, const uint8_t* page) {
    const int16_t count = bt_node_count(page);
    const int slots = count > 0 ? count * bt_node_slot_bytes(page) : 0;
    return static_cast<int16_t>(BT_NODE_HEADER_BYTES + slots + bt_tree_page_size(tree) -
                                bt_node_key_start(page));
}

int16_t bt_node_free_bytes(const BTree* tree, const uint8_t* page) {
    return static_cast<int16_t>(bt_tree_page_size(tree) - bt_node_used_bytes(tree, page));
}

// Measures slots plus key bytes of entries first to last, where a `first` of -1, the leftmost
// child, adds nothing. A copy shared inside the run counts once; one shared with an entry outside
// it still counts in full.
int16_t bt_node_run_bytes(const uint8_t* page, int16_t first, int16_t last) {
    if (first < 0) {
        first = 0;
    }
    if (last < first) {
        return 0;
    }
    const uint8_t* first_slot = bt_slot(page, first);
    const uint8_t* last_slot = bt_slot(page, last);
    return static_cast<int16_t>((last - first + 1) * bt_node_slot_bytes(page) +
                                bt_slot_key_offset(last_slot) - bt_slot_key_offset(first_slot) +
                                bt_slot_key_length(last_slot));
}

// The order is strict: a neighbour with the same key and the same value fails the test. A missing
// neighbour at either end of the page passes.
bool bt_node_in_order_at(const BTree* tree, const uint8_t* page, int16_t position) {
    auto before = [&](int a, int b) {
        const uint8_t* slot_a = bt_slot(page, a);
        const uint8_t* slot_b = bt_slot(page, b);
        return bt_compare_entry(tree, bt_slot_key(page, slot_a), bt_slot_key_length(slot_a),
                                bt_slot_value(slot_a), bt_slot_key(page, slot_b),
                                bt_slot_key_length(slot_b), bt_slot_value(slot_b)) < 0;
    };
    return (position == 0 || before(position - 1, position)) &&
           (position + 1 >= bt_node_count(page) || before(position, position + 1));
}

// Looks for key and value together. When the result is not 0, *position is the index at which
// inserting the entry keeps the page in order.
int bt_node_find_entry(const BTree* tree, const NodeEntry& entry, const uint8_t* page,
                       int16_t* position) {
    return bt_page_search(tree, entry.key, entry.key_length, entry.value, page, position);
}
