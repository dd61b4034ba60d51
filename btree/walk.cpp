// SPDX-License-Identifier: MIT
// The ordered walk (bt_walk_first, bt_walk_next): from a starting entry along the leaves to the
// next entry in order, copied out into the caller's entry record.
//
// A step starts at a leaf position on or before the entry it is to hand out: the one a descent
// gives (the first entry not less than the starting entry), or the handle's remembered position
// when nothing changed since the last step. From there it moves slot by slot and along the next
// links of the leaves. Every entry it hands out must follow the entry it started from, and it
// moves across at most as many leaves as the file has pages, so a damaged file (slots out of
// order, a loop of next links, empty leaves) ends the walk with damage instead of a walk that
// never ends.
#include <climits>
#include <cstring>

#include "btree/btree.h"
#include "btree/library.h"
#include "btree/lookup.h"
#include "btree/node.h"
#include "btree/page_check.h"
#include "btree/records.h"

namespace {

// The entry a step starts from.
struct WalkFrom {
    const void* key;
    int16_t key_length;
    int32_t value;
    bool after;  // hand out the first entry after this one, else the first not before it
};

bool record_usable(const BTEntry* entry) {
    return entry != nullptr && entry->key_size >= 0 &&
           (entry->key != nullptr || entry->key_size == 0);
}

// From the leaf position at, on or before the entry to hand out, to that entry, copied out.
int16_t walk_from(BTree* tree, BTreeCursor at, const WalkFrom& from, BTEntry* entry) {
    IndexFile* file = tree->file;
    uint32_t leaves = 0;
    for (;;) {
        PinnedPage leaf = bt_node_pin(tree, at.page, PageKind::leaf, BT_AT_WALK);
        if (!leaf.held()) {
            return -1;
        }
        const uint8_t* page = leaf.data();
        if (at.index >= bt_node_count(page)) {
            // Past this leaf's entries: on to the next leaf.
            const uint32_t next = bt_node_next(page);
            if (next == 0) {
                return BT_NOT_FOUND_AT_END;
            }
            if (++leaves > file->last_page) {
                return bt_fail(BT_E_DAMAGED, BT_AT_WALK);
            }
            at = {BT_CURSOR_ON_ENTRY, next, 0};
            continue;
        }
        const uint8_t* slot = bt_slot(page, at.index);
        const int16_t length = bt_slot_key_length(slot);
        const int32_t value = bt_slot_value(slot);
        const int order = bt_compare_entry(tree, from.key, from.key_length, from.value,
                                           bt_slot_key(page, slot), length, value);
        if (order > 0) {
            return bt_fail(BT_E_DAMAGED, BT_AT_WALK);  // an entry before the one the step left
        }
        if (order == 0 && from.after) {
            ++at.index;
            continue;
        }
        if (length > entry->key_size) {
            return bt_fail(BT_E_KEY_BUFFER, BT_AT_WALK);
        }
        // The starting key may be the record's own buffer.
        std::memmove(entry->key, bt_slot_key(page, slot), static_cast<size_t>(length));
        entry->key_length = length;
        entry->value = value;
        if (leaf.give_back() != 1) {
            return -1;
        }
        tree->walk = at;
        tree->walk_changes = file->changes;
        return 1;
    }
}

// A descent to the first entry not less than from, and the step from there.
int16_t seek_and_walk(BTree* tree, const WalkFrom& from, BTEntry* entry) {
    const int16_t r = bt_seek(tree, from.key, from.key_length, from.value);
    if (r != 1) {
        return r == BT_CURSOR_AFTER_LAST ? BT_NOT_FOUND_AT_END : r;
    }
    return walk_from(tree, tree->cursor, from, entry);
}

// 1 when the handle's remembered position still designates the entry from, 0 when not, -1 on
// error.
int16_t remembered_is(BTree* tree, const WalkFrom& from) {
    if (tree->walk.state != BT_CURSOR_ON_ENTRY || tree->walk_changes != tree->file->changes) {
        return 0;
    }
    const PinnedPage leaf = bt_node_pin(tree, tree->walk.page, PageKind::leaf, BT_AT_WALK);
    if (!leaf.held()) {
        return -1;
    }
    const uint8_t* page = leaf.data();
    if (tree->walk.index >= bt_node_count(page)) {
        return 0;
    }
    const uint8_t* slot = bt_slot(page, tree->walk.index);
    return bt_compare_entry(tree, from.key, from.key_length, from.value, bt_slot_key(page, slot),
                            bt_slot_key_length(slot), bt_slot_value(slot)) == 0
               ? 1
               : 0;
}

}  // namespace

int16_t bt_walk_first(BTree* tree, const void* key, int16_t key_length, BTEntry* entry) {
    bt_operation = BT_OP_WALK_FIRST;
    if (bt_validate(tree) != 1) {
        return -1;
    }
    if (!record_usable(entry) || key_length < 0 || (key == nullptr && key_length > 0)) {
        return bt_fail(BT_E_ENTRY_RECORD, BT_AT_WALK);
    }
    return seek_and_walk(tree, {key, key_length, INT32_MIN, false}, entry);
}

int16_t bt_walk_next(BTree* tree, BTEntry* entry) {
    bt_operation = BT_OP_WALK_NEXT;
    if (bt_validate(tree) != 1) {
        return -1;
    }
    if (!record_usable(entry) || entry->key_length < 0 || entry->key_length > entry->key_size) {
        return bt_fail(BT_E_ENTRY_RECORD, BT_AT_WALK);
    }
    const WalkFrom from{entry->key, entry->key_length, entry->value, true};
    const int16_t remembered = remembered_is(tree, from);
    if (remembered < 0) {
        return -1;
    }
    return remembered == 1 ? walk_from(tree, tree->walk, from, entry)
                           : seek_and_walk(tree, from, entry);
}
