// SPDX-License-Identifier: MIT
// Lookup in trees laid out byte by byte: heights 1 to 3, case folding, duplicate keys, negative
// values and the empty key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "btree/library.h"
#include "btree/lookup.h"
#include "btree/page_io.h"
#include "btree/tree.h"
#include "index_test_support.h"
#include "tree_image.h"

namespace {

// Checks lookups on trees that make_tree lays out from sorted entries and that are written to a
// file as raw bytes, so bt_insert plays no part. A lookup returns 2 when the key is found, 3 when
// it lands on the next entry, -3 when nothing follows and -1 on failure; 2 and 3 store a value,
// and -3 leaves the caller's variable alone. Entries must be handed over in the order of
// bt_compare_keys and then signed value, because the search relies on it.
std::string path_key(int i) {
    char text[64];
    std::snprintf(text, sizeof text, "C:\\DIR%03d\\FILE%05d.EXE", i % 7, i);
    return text;
}

class Lookup : public IndexTest {
  protected:
    void SetUp() override { ASSERT_EQ(bt_init(0, 0), 1); }
    static int16_t find(BTree* tree, const std::string& key, int32_t* value) {
        return find_key(tree, key, value);
    }
};

TEST_F(Lookup, EmptyTreeFindsNothingAndLeavesTheValue) {
    BTree* tree = open_image(TreeImage{});
    ASSERT_NE(tree, nullptr);
    int32_t value = 1234;
    EXPECT_EQ(find(tree, "anything", &value), -3);
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(tree->cursor.state, BT_CURSOR_AFTER_LAST);
    EXPECT_EQ(bt_operation, BT_OP_FIND);
}

// Every key of trees of height 1, 2 and 3 is found with its value; keys between and around them
// land on the next entry, across leaf boundaries too.
TEST_F(Lookup, FindsEveryKeyAndTheNextEntryAtEachHeight) {
    for (const HeightCase& c : height_cases) {
        std::vector<ImageEntry> entries;
        for (int i = 0; i < c.keys; ++i) {
            entries.push_back({path_key(i * 2), i * 10 + 1});
        }
        sort_in_index_order(entries);
        const TreeImage image = make_tree(entries, c.per_leaf, c.per_inner, 512);
        ASSERT_EQ(image.height, c.height);
        BTree* tree = open_image(image);
        ASSERT_NE(tree, nullptr);
        for (size_t i = 0; i < entries.size(); ++i) {
            int32_t value = 0;
            ASSERT_EQ(find(tree, entries[i].key, &value), 2) << entries[i].key;
            EXPECT_EQ(value, entries[i].value);
            // A key just above this one (a longer key with the same leading bytes) lands on the
            // next entry, or past the end after the last.
            value = -99;
            const int16_t r = find(tree, entries[i].key + "!", &value);
            if (i + 1 < entries.size()) {
                EXPECT_EQ(r, 3) << entries[i].key;
                EXPECT_EQ(value, entries[i + 1].value);
            } else {
                EXPECT_EQ(r, -3);
                EXPECT_EQ(value, -99);
            }
        }
        int32_t value = 0;
        EXPECT_EQ(find(tree, "", &value), 3);  // below every key: the first entry
        EXPECT_EQ(value, entries.front().value);
        ASSERT_EQ(bt_close(tree), 1);
    }
}

TEST_F(Lookup, KeyBetweenLeavesLandsOnIndexZeroOfTheNextLeaf) {
    const std::vector<ImageEntry> entries = {{"b", 1}, {"d", 2}, {"f", 3}, {"h", 4}};
    // Two entries per leaf put b and d in the first leaf, f and h in the second. The sought e lies
    // past d, so the cursor must move on to f at index 0 of page 2 and not stay one past the end
    // of the first leaf.
    BTree* tree = open_image(make_tree(entries, 2, 4, 64));
    ASSERT_NE(tree, nullptr);
    int32_t value = 0;
    EXPECT_EQ(find(tree, "e", &value), 3);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(tree->cursor.state, BT_CURSOR_ON_ENTRY);
    EXPECT_EQ(tree->cursor.page, 2u);
    EXPECT_EQ(tree->cursor.index, 0);
}

TEST_F(Lookup, LettersDifferingOnlyInCaseFindEachOther) {
    // The spellings are crossed below: an upper-case key is sought in lower case and the reverse,
    // so folding has to cover both the stored and the sought key.
    const std::vector<ImageEntry> entries = {{"C:\\OS2\\PMSHELL.EXE", 7}, {"c:\\os2\\z.dll", 8}};
    BTree* tree = open_image(make_tree(entries, 4, 4, 128));
    int32_t value = 0;
    EXPECT_EQ(find(tree, "c:\\os2\\pmshell.exe", &value), 2);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(find(tree, "C:\\OS2\\Z.DLL", &value), 2);
    EXPECT_EQ(value, 8);
}

TEST_F(Lookup, DuplicateKeyReportsItsSmallestNonNegativeValue) {
    // One key stored with -5, 3 and 7 (entries ordered by value), sharing one key copy, spread
    // over two leaves so that the first non-negative value sits at the start of the second.
    const std::vector<ImageEntry> entries = {{"a", 1},   {"dup", -5},           {"dup", 3},
                                             {"dup", 7}, {"only-negative", -1}, {"z", 9}};
    for (int per_leaf : {6, 2}) {
        BTree* tree = open_image(make_tree(entries, per_leaf, 4, 128), true);
        ASSERT_NE(tree, nullptr);
        int32_t value = 0;
        // The lookup behaves like a search for the pair of key and value 0: -5 sorts before it and
        // is passed over, 3 is the first entry at or after it. With two entries per leaf that
        // means leaving the leaf that holds a and -5.
        EXPECT_EQ(find(tree, "DUP", &value), 2) << per_leaf;
        EXPECT_EQ(value, 3);
        // Only negative values: not found, positioned on the next entry.
        EXPECT_EQ(find(tree, "only-negative", &value), 3);
        EXPECT_EQ(value, 9);
        ASSERT_EQ(bt_close(tree), 1);
    }
}

TEST_F(Lookup, EmptyKeyIsFoundAndSortsFirst) {
    const std::vector<ImageEntry> entries = {{"", 42}, {"!", 1}, {"a", 2}};
    BTree* tree = open_image(make_tree(entries, 2, 4, 64));
    int32_t value = 0;
    // The result is 2 because a key of length zero is stored here; a tree without one answers 3
    // for the same search.
    EXPECT_EQ(find(tree, "", &value), 2);
    EXPECT_EQ(value, 42);
}

TEST_F(Lookup, NegativeValueAloneAtTheEndIsNotReported) {
    const std::vector<ImageEntry> entries = {{"a", 1}, {"b", -1}};
    BTree* tree = open_image(make_tree(entries, 4, 4, 64));
    int32_t value = 555;
    // The entry with -1 sorts before b with value 0 and nothing follows it, so the search runs off
    // the end.
    EXPECT_EQ(find(tree, "b", &value), -3);
    EXPECT_EQ(value, 555);
}

TEST_F(Lookup, ReadFailureDuringTheDescentIsReported) {
    const std::vector<ImageEntry> entries = letter_entries(40, 'A');
    BTree* tree = open_image(make_tree(entries, 4, 4, 128));
    ASSERT_NE(tree, nullptr);
    // Saved to show that a failed descent leaves the cursor state as it was.
    const BTreeCursor before = tree->cursor;
    bt_io_faults_reset();
    bt_io_faults.fail_read_at = 1;
    int32_t value = 0;
    EXPECT_EQ(find(tree, "Q", &value), -1);
    EXPECT_EQ(bt_error, BT_E_PAGE_GET);
    EXPECT_EQ(bt_error_where, BT_AT_SEEK);
    EXPECT_EQ(tree->cursor.state, before.state);
    bt_io_faults_reset();
    // The same lookup works once the fault is cleared, so the failed read left nothing behind that
    // blocks a retry. The expected value is 16, the distance of Q from A.
    EXPECT_EQ(find(tree, "Q", &value), 2);
    EXPECT_EQ(value, 'Q' - 'A');
}

TEST_F(Lookup, CursorOutsideItsPageIsReported) {
    BTree* tree = open_image(make_tree({{"a", 1}, {"b", 2}}, 4, 4, 64));
    int32_t value = 0;
    ASSERT_EQ(find(tree, "b", &value), 2);
    // The page has entries 0 and 1, so 2 is one past the last. The state still says the cursor is
    // on an entry, so both calls below must compare the index with the page's entry count.
    tree->cursor.index = 2;
    EXPECT_EQ(bt_cursor_value(tree, &value), -1);
    EXPECT_EQ(bt_error, BT_E_CURSOR);
    EXPECT_EQ(bt_error_where, BT_AT_CURSOR_VALUE);
    EXPECT_EQ(bt_cursor_key_equals(tree, "b", 1), -1);
    EXPECT_EQ(bt_error_where, BT_AT_CURSOR_KEY);
}

TEST_F(Lookup, EntryOrderIsKeyThenSignedValue) {
    // The comparison needs a tree argument but no entries in it, so an empty one will do.
    BTree* tree = open_image(TreeImage{});
    struct Case {
        const char* a;
        int32_t va;
        const char* b;
        int32_t vb;
        int expected;
    };
    // The first case shows that the key decides before the value: a with 5 precedes B with -9. The
    // pair INT32_MIN and INT32_MAX would overflow if the values were compared by subtraction.
    const Case cases[] = {{"a", 5, "B", -9, -1},
                          {"A", -1, "a", 0, -1},
                          {"a", 7, "A", 7, 0},
                          {"a", INT32_MIN, "a", INT32_MAX, -1},
                          {"b", 0, "a", 100, 1}};
    for (const auto& c : cases) {
        // Both lengths can be fixed at 1 because every key in the table is one character; results
        // must be exactly -1, 0 or 1.
        EXPECT_EQ(bt_compare_entry(tree, c.a, 1, c.va, c.b, 1, c.vb), c.expected)
            << c.a << c.va << " " << c.b << c.vb;
    }
}

}  // namespace
