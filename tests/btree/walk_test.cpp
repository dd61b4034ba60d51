// SPDX-License-Identifier: MIT
// The ordered walk over trees laid out byte by byte: every entry in order at each height, where
// a walk starts, entry records and key buffers that cannot take an entry, and damaged leaves that
// must end a walk with damage instead of handing out entries for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "btree/format.h"
#include "btree/library.h"
#include "btree/pool.h"
#include "btree/tree.h"
#include "child_deadline.h"
#include "index_test_support.h"
#include "tree_image.h"

namespace {

class Walk : public IndexTest {
  protected:
    void SetUp() override { ASSERT_EQ(bt_init(0, 0), 1); }
    std::string key_of(const BTEntry& entry) const {
        return {static_cast<const char*>(entry.key), static_cast<size_t>(entry.key_length)};
    }
    // Every entry from the walk's start on, until it ends or fails (the result is left in r).
    std::vector<ImageEntry> walk_all(BTree* tree, const std::string& from, int16_t* r) {
        BTEntry entry{buffer, sizeof buffer, 0, 0};
        std::vector<ImageEntry> seen;
        *r = bt_walk_first(tree, from.data(), static_cast<int16_t>(from.size()), &entry);
        while (*r == 1 && seen.size() < 100000) {
            seen.push_back({key_of(entry), entry.value});
            *r = bt_walk_next(tree, &entry);
        }
        return seen;
    }

    char buffer[512] = {};
};

std::string path_key(int i) {
    char text[64];
    std::snprintf(text, sizeof text, "C:<DIR%03d<FILE%05d.EXE", i % 7, i);
    return text;
}

bool same_entries(const std::vector<ImageEntry>& a, const std::vector<ImageEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ImageEntry& x, const ImageEntry& y) {
                          return x.key == y.key && x.value == y.value;
                      });
}

TEST_F(Walk, EveryEntryInOrderAtEachHeight) {
    for (const HeightCase& c : height_cases) {
        std::vector<ImageEntry> entries;
        for (int i = 0; i < c.keys; ++i) {
            entries.push_back({path_key(i), i % 5 - 2});
        }
        sort_in_index_order(entries);
        const TreeImage image = make_tree(entries, c.per_leaf, c.per_inner, 512);
        ASSERT_EQ(image.height, c.height);
        BTree* tree = open_image(image);
        ASSERT_NE(tree, nullptr);
        int16_t r = 0;
        EXPECT_TRUE(same_entries(walk_all(tree, "", &r), entries)) << c.height;
        EXPECT_EQ(r, BT_NOT_FOUND_AT_END);
        EXPECT_EQ(bt_operation, BT_OP_WALK_NEXT);
        // From the directory of the keys with 3 in its number: its entries, then the rest.
        const auto from = std::find_if(entries.begin(), entries.end(), [](const ImageEntry& e) {
            return e.key.starts_with("C:<DIR003<");
        });
        EXPECT_TRUE(same_entries(walk_all(tree, "c:<dir003<", &r), {from, entries.end()}));
        ASSERT_EQ(bt_close(tree), 1);
    }
}

// A key's first entry is its smallest value, negative ones too (which bt_find passes over); a
// key that is not there starts the walk at the entry where it would stand.
TEST_F(Walk, StartsAtTheFirstEntryNotBeforeTheKey) {
    const std::vector<ImageEntry> entries = {{"a", 1},   {"dup", -5}, {"dup", 3},
                                             {"dup", 7}, {"e", -1},   {"z", 9}};
    for (int per_leaf : {6, 2}) {
        BTree* tree = open_image(make_tree(entries, per_leaf, 4, 128), true);
        ASSERT_NE(tree, nullptr);
        struct Case {
            const char* from;
            const char* key;
            int32_t value;
        };
        for (const Case c : {Case{"DUP", "dup", -5}, Case{"b", "dup", -5}, Case{"du", "dup", -5},
                             Case{"dupe", "e", -1}, Case{"", "a", 1}}) {
            BTEntry entry{buffer, sizeof buffer, 0, 0};
            ASSERT_EQ(
                bt_walk_first(tree, c.from, static_cast<int16_t>(std::strlen(c.from)), &entry), 1)
                << c.from;
            EXPECT_EQ(bt_operation, BT_OP_WALK_FIRST);
            EXPECT_EQ(key_of(entry), c.key) << c.from;
            EXPECT_EQ(entry.value, c.value) << c.from;
        }
        BTEntry entry{buffer, sizeof buffer, 3, 77};
        EXPECT_EQ(bt_walk_first(tree, "zz", 2, &entry), BT_NOT_FOUND_AT_END);
        EXPECT_EQ(entry.key_length, 3);  // untouched
        EXPECT_EQ(entry.value, 77);
        ASSERT_EQ(bt_close(tree), 1);
    }
    BTree* empty = open_image(TreeImage{});
    BTEntry entry{buffer, sizeof buffer, 0, 0};
    EXPECT_EQ(bt_walk_first(empty, "", 0, &entry), BT_NOT_FOUND_AT_END);
}

TEST_F(Walk, EntryRecordsThatCannotTakeTheEntryAreRefused) {
    BTree* tree = open_image(make_tree({{"b", 1}, {"c longer key", 2}}, 4, 4, 128));
    ASSERT_NE(tree, nullptr);
    char small[6] = {};
    struct Case {
        const char* what;
        bool first;
        BTEntry entry;
        int16_t error;
    };
    const Case cases[] = {
        {"null buffer of some size", true, {nullptr, 8, 0, 0}, BT_E_ENTRY_RECORD},
        {"negative size", true, {buffer, -1, 0, 0}, BT_E_ENTRY_RECORD},
        {"key length past the buffer", false, {small, 6, 7, 0}, BT_E_ENTRY_RECORD},
        {"negative key length", false, {small, 6, -2, 0}, BT_E_ENTRY_RECORD},
        {"no room for the first key", true, {small, 0, 0, 0}, BT_E_KEY_BUFFER},
    };
    for (const Case& c : cases) {
        BTEntry entry = c.entry;
        const int16_t r = c.first ? bt_walk_first(tree, "", 0, &entry) : bt_walk_next(tree, &entry);
        EXPECT_EQ(r, -1) << c.what;
        EXPECT_EQ(bt_error, c.error) << c.what;
        EXPECT_EQ(bt_error_where, BT_AT_WALK) << c.what;
        EXPECT_EQ(entry.key_length, c.entry.key_length) << c.what;
    }
    EXPECT_EQ(bt_walk_first(tree, "", 0, nullptr), -1);
    EXPECT_EQ(bt_error, BT_E_ENTRY_RECORD);
    EXPECT_EQ(bt_walk_first(tree, nullptr, 3, nullptr), -1);
    EXPECT_EQ(bt_error, BT_E_ENTRY_RECORD);
    BTEntry entry{buffer, sizeof buffer, 0, 0};
    EXPECT_EQ(bt_walk_first(reinterpret_cast<BTree*>(buffer), "", 0, &entry), -1);
    EXPECT_EQ(bt_error, BT_E_TREE_UNKNOWN);

    // A key too long for the buffer leaves the record on its entry: a larger buffer takes the
    // same step again.
    BTEntry walk{small, sizeof small, 0, 0};
    ASSERT_EQ(bt_walk_first(tree, "", 0, &walk), 1);
    EXPECT_EQ(key_of(walk), "b");
    EXPECT_EQ(bt_walk_next(tree, &walk), -1);
    EXPECT_EQ(bt_error, BT_E_KEY_BUFFER);
    EXPECT_EQ(key_of(walk), "b");
    EXPECT_EQ(walk.value, 1);
    buffer[0] = small[0];
    walk.key = buffer;
    walk.key_size = sizeof buffer;
    ASSERT_EQ(bt_walk_next(tree, &walk), 1);
    EXPECT_EQ(key_of(walk), "c longer key");
    EXPECT_EQ(pinned_buffers(), 0);
}

// Leaves whose links or slots are damaged in ways every page's own check lets pass: the walk
// must end with damage, within the deadline, with no page left pinned.
TEST_F(Walk, DamagedLeavesEndTheWalkWithDamage) {
    struct Case {
        const char* what;
        void (*damage)(TreeImage&);
    };
    const Case cases[] = {
        {"the last leaf's next link names the first leaf",
         [](TreeImage& image) { image.nodes[2].next = image.nodes[0].page; }},
        {"a leaf's next link names itself",
         [](TreeImage& image) { image.nodes[1].next = image.nodes[1].page; }},
        {"an empty leaf whose next link names itself",
         [](TreeImage& image) {
             image.nodes[2].entries.clear();
             image.nodes[2].next = image.nodes[2].page;
         }},
        {"two slots of a leaf out of order",
         [](TreeImage& image) { std::swap(image.nodes[1].entries[0], image.nodes[1].entries[2]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeImage image = make_tree(letter_entries(9, 'a'), 3, 4, 128);
        ASSERT_TRUE(image.nodes[0].leaf && image.nodes[2].leaf && !image.nodes[3].leaf);
        c.damage(image);
        run_in_child_with_deadline([&] {
            BTree* tree = open_image(image);
            ASSERT_NE(tree, nullptr);
            int16_t r = 0;
            walk_all(tree, "", &r);
            EXPECT_EQ(r, -1);
            EXPECT_EQ(bt_error, BT_E_DAMAGED);
            EXPECT_EQ(bt_error_where, BT_AT_WALK);
            EXPECT_EQ(pinned_buffers(), 0);
        });
    }
}

}  // namespace
