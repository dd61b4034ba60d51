// SPDX-License-Identifier: MIT
// Deletion and merge: error words, freeing the last entry, the merge threshold and key sharing at
// the seam, inner merges, links and cursors after a merge, and the collapse of the root.
#include <string>
#include <utility>
#include <vector>

#include "btree/delete.h"
#include "btree/format.h"
#include "btree/merge.h"
#include "btree/node.h"
#include "btree/pool.h"
#include "index_test_support.h"
#include "tree_image.h"

namespace {

int16_t delete_key(BTree* tree, const std::string& key, int32_t value) {
    return bt_delete(tree, key.data(), static_cast<int16_t>(key.size()), value);
}

using Deletion = IndexTest;

TEST_F(Deletion, EmptyTreeAndAbsentEntriesAreReportedWithoutChange) {
    BTree* tree = create();
    EXPECT_EQ(delete_key(tree, "K", 4), -1);
    EXPECT_EQ(bt_operation, BT_OP_DELETE);
    EXPECT_EQ(bt_error, BT_E_EMPTY_TREE);
    EXPECT_EQ(bt_error_where, BT_AT_DELETE_EMPTY);
    ASSERT_EQ(insert_key(tree, "K", 4), 1);
    ASSERT_EQ(bt_flush(tree), 1);
    const std::vector<uint8_t> before = read_bytes(name);
    EXPECT_EQ(delete_key(tree, "K", 5), -1);
    EXPECT_EQ(bt_error, BT_E_NOT_IN_LEAF);
    EXPECT_EQ(bt_error_where, BT_AT_DELETE_LEAF);
    ASSERT_EQ(bt_flush(tree), 1);
    EXPECT_EQ(read_bytes(name), before);
    EXPECT_EQ(delete_key(tree, "k", 4), 1);  // the default comparison ignores letter case
}

TEST_F(Deletion, LastEntryFreesTheRootLeafAndEmptiesTheTree) {
    BTree* tree = create();
    ASSERT_EQ(insert_key(tree, "ONLY", 1), 1);
    ASSERT_EQ(delete_key(tree, "ONLY", 1), 1);
    const IndexFile* file = tree->file;
    EXPECT_EQ(ends_of(file), (TreeEnds{0, 0, 0, 0}));
    EXPECT_EQ(file->free_list, 1u);
    const std::vector<uint8_t> freed = page_copy(tree, 1);
    EXPECT_EQ(bt_get_u32(freed.data()), 0u);      // free-page marker
    EXPECT_EQ(bt_get_u32(freed.data() + 4), 0u);  // the old free-list head
    int32_t value = 0;
    EXPECT_EQ(find_key(tree, "ONLY", &value), -3);
    EXPECT_EQ(delete_key(tree, "ONLY", 1), -1);
    EXPECT_EQ(bt_error, BT_E_EMPTY_TREE);
    expect_sound(tree);
}

// Two leaves under one root, one entry each, whose merged size is 32 + the two key lengths.
TreeImage two_leaves(size_t left_key, size_t right_key, int32_t left_value = 1,
                     int32_t right_value = 2, char right_letter = 'b') {
    return make_tree({{std::string(left_key, 'a'), left_value},
                      {std::string(right_key, right_letter), right_value}},
                     1, 4, 512);
}

TEST_F(Deletion, MergeThresholdIsExclusive) {
    struct Case {
        size_t right_key;
        int16_t merged, result;
    };
    for (const Case c : {Case{169, 371, 3}, Case{170, 372, 1}}) {
        BTree* tree = open_image(two_leaves(170, c.right_key));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(bt_merged_bytes(tree, 1, 2), c.merged);
        EXPECT_EQ(bt_merge_if_fits(tree, 1, 2), c.result);
        ASSERT_EQ(bt_close(tree), 1);
    }
}

TEST_F(Deletion, MergeSharesAnEqualKeyAcrossTheSeam) {
    BTree* tree = open_image(two_leaves(100, 100, 1, 2, 'a'));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(bt_merged_bytes(tree, 1, 2), 16 + 8 + 8 + 100);
    ASSERT_EQ(bt_merge_into_left(tree, 2), 1);
    const std::vector<uint8_t> merged = page_copy(tree, 1);
    ASSERT_EQ(bt_node_count(merged.data()), 2);
    EXPECT_EQ(bt_slot_key_offset(bt_slot(merged.data(), 0)), 412);
    EXPECT_EQ(bt_slot_key_offset(bt_slot(merged.data(), 1)), 412);
    EXPECT_EQ(bt_node_key_start(merged.data()), 412);
    // The freed page: free marker, old free-list head, and no entry bytes left.
    const std::vector<uint8_t> freed = page_copy(tree, 2);
    EXPECT_EQ(bt_get_u32(freed.data()), 0u);
    EXPECT_EQ(bt_get_u32(freed.data() + 4), 0u);
    EXPECT_EQ(bt_node_count(freed.data()), 0);
    for (size_t i = 16; i < freed.size(); ++i) {
        ASSERT_EQ(freed[i], 0) << i;
    }
    EXPECT_EQ(tree->file->free_list, 2u);
    EXPECT_EQ(tree->file->last_leaf, 1u);
    EXPECT_EQ(bt_node_next(merged.data()), 0u);
}

TEST_F(Deletion, MergeRelinksTheLevelAndMovesCursors) {
    // Three leaves of two entries; the middle one merges into the first.
    const std::vector<ImageEntry> entries = letter_entries(6, 'a');
    BTree* tree = open_image(make_tree(entries, 2, 4, 512));
    BTree* watcher = bt_open(name.c_str(), nullptr);
    int32_t value = 0;
    ASSERT_EQ(find_key(watcher, "d", &value), 2);  // page 2, index 1
    ASSERT_EQ(watcher->cursor.page, 2u);
    ASSERT_EQ(bt_merge_into_left(tree, 2), 1);
    EXPECT_EQ(watcher->cursor.page, 1u);
    EXPECT_EQ(watcher->cursor.index, 3);  // the left page's old count + 1
    EXPECT_EQ(bt_node_next(page_copy(tree, 1).data()), 3u);
    EXPECT_EQ(bt_node_prev(page_copy(tree, 3).data()), 1u);
}

TEST_F(Deletion, DeletionsMergeTwoLeavesAndTheRootCollapses) {
    BTree* tree = create();
    auto key = [](int i) { return "ENTRY-" + std::string(14, static_cast<char>('a' + i)); };
    for (int i = 0; i < 18; ++i) {
        ASSERT_EQ(insert_key(tree, key(i), i), 1);
    }
    ASSERT_EQ(tree->file->height, 2);
    // 9 entries of 28 bytes in each leaf; the sixth deletion from the right one brings the
    // pair to 252 + 84 + 16 = 352 bytes, below the threshold of 372.
    for (int i = 17; i > 12; --i) {
        ASSERT_EQ(delete_key(tree, key(i), i), 1);
        ASSERT_EQ(tree->file->height, 2) << i;
    }
    ASSERT_EQ(delete_key(tree, key(12), 12), 1);
    const IndexFile* file = tree->file;
    EXPECT_EQ(ends_of(file), (TreeEnds{1, 1, 1, 1}));
    EXPECT_EQ(file->free_list, 3u);  // the old root, then the merged right leaf
    EXPECT_EQ(bt_get_u32(page_copy(tree, 3).data() + 4), 2u);
    EXPECT_EQ(bt_node_count(page_copy(tree, 1).data()), 12);
    expect_sound(tree);
}

// A tree of three levels on 512-byte pages, its nodes given page by page.
TreeImage three_levels(uint32_t root, uint32_t first_leaf, uint32_t last_leaf,
                       std::vector<ImageNode> nodes) {
    return {.page_size = 512,
            .root = root,
            .first_leaf = first_leaf,
            .last_leaf = last_leaf,
            .height = 3,
            .nodes = std::move(nodes)};
}

TEST_F(Deletion, InnerPagesWithOnlyLeftmostChildrenMergeUnderASeparator) {
    // Root 5 over inner pages 3 and 4, each with one leaf (1 and 2) and no slot.
    BTree* tree = open_image(three_levels(/*root=*/5, /*first_leaf=*/1, /*last_leaf=*/2,
                                          {{1, true, 0, 0, 2, {{"a", 1}}},
                                           {2, true, 0, 1, 0, {{"m", 2}}},
                                           {3, false, 1, 0, 4, {}},
                                           {4, false, 2, 3, 0, {}},
                                           {5, false, 3, 0, 0, {{"m", 2, 4}}}}));
    ASSERT_NE(tree, nullptr);
    expect_sound(tree);
    ASSERT_EQ(bt_merge_if_fits(tree, 3, 4), 3);
    const std::vector<uint8_t> merged = page_copy(tree, 3);
    ASSERT_EQ(bt_node_count(merged.data()), 1);
    EXPECT_EQ(bt_node_leftmost(merged.data()), 1u);
    EXPECT_EQ(bt_slot_child(bt_slot(merged.data(), 0)), 2u);
    EXPECT_EQ(bt_slot_value(bt_slot(merged.data(), 0)), 2);
    EXPECT_EQ(merged[511], 'm');
}

TEST_F(Deletion, RootThatLosesItsOnlyChildLeavesAnEmptyTree) {
    // Root 3 with only a leftmost child, inner page 2 with only leaf 1, which holds one entry.
    BTree* tree = open_image(three_levels(
        /*root=*/3, /*first_leaf=*/1, /*last_leaf=*/1,
        {{1, true, 0, 0, 0, {{"last", 7}}}, {2, false, 1, 0, 0, {}}, {3, false, 2, 0, 0, {}}}));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(delete_key(tree, "last", 7), 1);
    const IndexFile* file = tree->file;
    EXPECT_EQ(ends_of(file), (TreeEnds{0, 0, 0, 0}));
    expect_sound(tree);  // all three pages are on the free list
    ASSERT_EQ(insert_key(tree, "again", 1), 1);
    EXPECT_EQ(file->last_page, 3u);
}

TEST_F(Deletion, EmptiedLeftmostLeafHandsItsPlaceToTheNextChild) {
    const std::vector<ImageEntry> entries = letter_entries(9, 'a', 30);
    // Leaves of one entry hold 46 bytes, far below the threshold, but a neighbour of 2 entries
    // plus this one would merge; one entry per leaf and three per root slot keep it simple.
    BTree* tree = open_image(make_tree(entries, 1, 8, 512));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(delete_key(tree, std::string(30, 'a'), 0), 1);
    const std::vector<uint8_t> root = page_copy(tree, tree->file->root_page);
    EXPECT_EQ(bt_node_leftmost(root.data()), 2u);
    EXPECT_EQ(tree->file->first_leaf, 2u);
    expect_sound(tree);
}

}  // namespace
