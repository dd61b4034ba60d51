// SPDX-License-Identifier: MIT
// Insertion: page layout of the first entries, duplicate rules, key limits, the split examples,
// root growth, bulk insertion in every order and page size, and cursor upkeep.
#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "btree/format.h"
#include "btree/node.h"
#include "btree/node_edit.h"
#include "btree/pool.h"
#include "index_test_support.h"

namespace {

std::string slot_key(const std::vector<uint8_t>& page, int i) {
    const uint8_t* slot = bt_slot(page.data(), i);
    return std::string(reinterpret_cast<const char*>(bt_slot_key(page.data(), slot)),
                       static_cast<size_t>(bt_slot_key_length(slot)));
}

using Insertion = IndexTest;

TEST_F(Insertion, FirstEntryMakesPageOneTheRootLeafAndGrowsTheFileAtOnce) {
    BTree* tree = create();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(insert_key(tree, "HELLO", 42), 1);
    EXPECT_EQ(bt_operation, BT_OP_INSERT);
    EXPECT_EQ(read_bytes(name).size(), 1024u);
    const IndexFile* file = tree->file;
    EXPECT_EQ(ends_of(file), (TreeEnds{1, 1, 1, 1}));
    EXPECT_EQ(file->last_page, 1u);
    const std::vector<uint8_t> leaf = page_copy(tree, 1);
    EXPECT_EQ(bt_node_count(leaf.data()), 1);
    EXPECT_EQ(bt_node_key_start(leaf.data()), 507);  // a 5-byte key at the page end
    EXPECT_EQ(bt_slot_key_offset(bt_slot(leaf.data(), 0)), 507);
    EXPECT_EQ(bt_get_u32(leaf.data() + BT_NODE_LEFTMOST), BT_LEAF_MARK);
    EXPECT_EQ(bt_node_used_bytes(tree, leaf.data()), 29);
    int32_t value = 0;
    EXPECT_EQ(find_key(tree, "hello", &value), 2);
    EXPECT_EQ(value, 42);
    // On disk after close: the header and the leaf, byte for byte where it matters.
    ASSERT_EQ(bt_close(tree), 1);
    const std::vector<uint8_t> bytes = read_bytes(name);
    EXPECT_EQ(bt_get_u32(bytes.data() + BT_HDR_ROOT), 1u);
    EXPECT_EQ(bt_get_u16(bytes.data() + BT_HDR_HEIGHT), 1);
    EXPECT_EQ(std::string(bytes.begin() + 1024 - 5, bytes.end()), "HELLO");
    EXPECT_EQ(bt_get_i32(bytes.data() + 512 + 16 + 4), 42);
}

TEST_F(Insertion, DuplicateRulesAndSharedKeyCopies) {
    BTree* tree = create();
    ASSERT_EQ(insert_key(tree, "KEY", 1), 1);
    const int16_t used = bt_node_used_bytes(tree, page_copy(tree, 1).data());
    EXPECT_EQ(insert_key(tree, "KEY", 1, 1), -1);
    EXPECT_EQ(bt_error, BT_E_DUPLICATE_ENTRY);
    EXPECT_EQ(bt_error_where, BT_AT_PAGE_INSERT);
    EXPECT_EQ(insert_key(tree, "key", 2), -1);
    EXPECT_EQ(bt_error, BT_E_DUPLICATE_KEY);
    EXPECT_EQ(bt_error_where, BT_AT_PAGE_INSERT);
    ASSERT_EQ(insert_key(tree, "key", 2, 1), 1);
    ASSERT_EQ(insert_key(tree, "KEY", -7, 1), 1);
    const std::vector<uint8_t> leaf = page_copy(tree, 1);
    EXPECT_EQ(bt_node_used_bytes(tree, leaf.data()), used + 16);  // two more slots, no key bytes
    EXPECT_EQ(bt_slot_value(bt_slot(leaf.data(), 0)), -7);        // ordered by signed value
    EXPECT_EQ(bt_slot_key_offset(bt_slot(leaf.data(), 0)),
              bt_slot_key_offset(bt_slot(leaf.data(), 2)));
    EXPECT_EQ(slot_key(leaf, 2), "KEY");  // the copy keeps the first spelling
    int32_t value = 0;
    EXPECT_EQ(find_key(tree, "Key", &value), 2);
    EXPECT_EQ(value, 1);
    expect_sound(tree, true);
}

TEST_F(Insertion, DuplicateKeyIsRefusedAcrossLeafBoundaries) {
    BTree* tree = create(64);
    // Enough short keys for several leaves; then every key again with another value, which
    // lands next to its twin, often at the edge of a leaf.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(insert_key(tree, "K" + std::to_string(1000 + i), 10), 1);
    }
    ASSERT_GT(tree->file->height, 1);
    for (int i = 0; i < 200; ++i) {
        for (int32_t other : {5, 20}) {
            EXPECT_EQ(insert_key(tree, "k" + std::to_string(1000 + i), other), -1) << i;
            EXPECT_EQ(bt_error, BT_E_DUPLICATE_KEY) << i;
        }
    }
    expect_sound(tree, true);
}

TEST_F(Insertion, KeyLongerThanBuffersOrPagesIsRefusedWithoutChange) {
    BTree* tree = create();
    bt_error = 99;
    bt_error_where = 98;
    EXPECT_EQ(bt_longest_key(tree), 484);
    EXPECT_EQ(bt_operation, BT_OP_LONGEST_KEY);
    EXPECT_EQ(insert_key(tree, std::string(485, 'a'), 1), -1);
    EXPECT_EQ(bt_error, 99);
    EXPECT_EQ(bt_error_where, 98);
    EXPECT_EQ(tree->file->root_page, 0u);
    EXPECT_EQ(insert_key(tree, std::string(484, 'a'), 1), 1);
    ASSERT_EQ(bt_close(tree), 1);
    ASSERT_EQ(bt_exit(), 1);
    // Pages smaller than the buffers: the page size decides.
    ASSERT_EQ(bt_init(0, 1024), 1);
    tree = bt_create(name.c_str(), nullptr, 256);
    EXPECT_EQ(bt_longest_key(tree), 228);
    EXPECT_EQ(insert_key(tree, std::string(229, 'b'), 1), -1);
    EXPECT_EQ(tree->file->root_page, 0u);
    EXPECT_EQ(insert_key(tree, std::string(228, 'b'), 1), 1);
    expect_sound(tree, true);
}

TEST_F(Insertion, ClosedHandleIsRefused) {
    BTree* tree = create();
    ASSERT_EQ(bt_close(tree), 1);
    EXPECT_EQ(insert_key(tree, "A", 1), -1);
    EXPECT_EQ(bt_error, BT_E_TREE_UNKNOWN);
    EXPECT_EQ(bt_error_where, BT_AT_VALIDATE);
    EXPECT_EQ(bt_longest_key(tree), -1);
}

// A full 512-byte root leaf of 17 entries with distinct 20-byte keys (28 bytes each, 476 bytes)
// splits by bytes: the boundary moves from the new entry's position until both halves are even.
TEST_F(Insertion, FullLeafSplitsEvenlyByBytes) {
    struct Case {
        std::string new_key;
        uint32_t page_with_new;
        std::vector<int> old_page, new_page;  // indexes of the 17 first keys (-1 = the new key)
    };
    auto key = [](int i) { return "KEY-" + std::string(14, 'a' + static_cast<char>(i)) + "ZZ"; };
    std::vector<int> first9(9), last8(8), first8(8), last9(9);
    std::iota(first9.begin(), first9.end(), 0);
    std::iota(last8.begin(), last8.end(), 9);
    std::iota(first8.begin(), first8.end(), 0);
    std::iota(last9.begin(), last9.end(), 8);
    std::vector<int> last8_new = last8, new_first8 = {-1};
    last8_new.push_back(-1);
    new_first8.insert(new_first8.end(), first8.begin(), first8.end());
    const Case cases[] = {
        {"KEY-" + std::string(14, 'z') + "ZZ", 2, first9, last8_new},
        {"KEY-" + std::string(14, 'A' - 1) + "ZZ", 1, new_first8, last9},
    };
    for (const Case& c : cases) {
        BTree* tree = create();
        for (int i = 0; i < 17; ++i) {
            ASSERT_EQ(insert_key(tree, key(i), i), 1);
        }
        ASSERT_EQ(bt_node_free_bytes(tree, page_copy(tree, 1).data()), 20);
        ASSERT_EQ(insert_key(tree, c.new_key, 100), 1);
        EXPECT_EQ(tree->file->height, 2);
        for (const auto& [page, expected] :
             {std::pair{1u, c.old_page}, std::pair{2u, c.new_page}}) {
            const std::vector<uint8_t> leaf = page_copy(tree, page);
            ASSERT_EQ(bt_node_count(leaf.data()), static_cast<int16_t>(expected.size())) << page;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(slot_key(leaf, static_cast<int>(i)),
                          expected[i] < 0 ? c.new_key : key(expected[i]));
            }
            EXPECT_EQ(bt_node_used_bytes(tree, leaf.data()), 16 + 252);
        }
        expect_sound(tree, true);
        ASSERT_EQ(bt_close(tree), 1);
    }
}

TEST_F(Insertion, FirstRootSplitGrowsANewRootAboveBothLeaves) {
    BTree* tree = create();
    for (int i = 0; i < 18; ++i) {
        ASSERT_EQ(insert_key(tree, "ENTRY-" + std::string(14, 'a' + static_cast<char>(i)), i), 1);
    }
    const IndexFile* file = tree->file;
    ASSERT_EQ(ends_of(file), (TreeEnds{3, 1, 2, 2}));
    const std::vector<uint8_t> root = page_copy(tree, 3);
    EXPECT_EQ(bt_node_leftmost(root.data()), 1u);
    ASSERT_EQ(bt_node_count(root.data()), 1);
    EXPECT_EQ(bt_slot_child(bt_slot(root.data(), 0)), 2u);
    const std::vector<uint8_t> right = page_copy(tree, 2);
    EXPECT_EQ(slot_key(root, 0), slot_key(right, 0));
    EXPECT_EQ(bt_slot_value(bt_slot(root.data(), 0)), bt_slot_value(bt_slot(right.data(), 0)));
    expect_sound(tree, true);
}

// Bulk insertion: every order, every page size, duplicates allowed or not; afterwards the
// checker passes and every entry is found, before and after close and reopen.
struct BulkCase {
    const char* name;
    int16_t page_size, buffers, buffer_size;
    int keys;
    size_t key_width;
    int order;  // 0 ascending, 1 descending, 2 random
    bool duplicates;
};

class BulkInsertion : public IndexTest, public ::testing::WithParamInterface<BulkCase> {};

std::string bulk_key(const BulkCase& c, int i) {
    if (c.page_size == 38) {
        return "K" + std::to_string(100000 + i);  // at most 10 bytes
    }
    return path_like_key(i, c.key_width);
}

TEST_P(BulkInsertion, EveryEntryIsFoundAndTheTreeIsSound) {
    const BulkCase& c = GetParam();
    BTree* tree = create(c.page_size, c.buffers, c.buffer_size);
    ASSERT_NE(tree, nullptr);
    std::vector<int> order(c.keys);
    std::iota(order.begin(), order.end(), 0);
    if (c.order == 1) {
        std::reverse(order.begin(), order.end());
    }
    if (c.order == 2) {
        std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    }
    // With duplicates every key gets three values: a negative one, which lookups never report,
    // and two others, of which lookups report the smaller.
    const std::vector<int32_t> offsets =
        c.duplicates ? std::vector<int32_t>{7, -3, 2} : std::vector<int32_t>{0};
    for (int32_t offset : offsets) {
        for (int i : order) {
            ASSERT_EQ(insert_key(tree, bulk_key(c, i), offset < 0 ? -i - 1 : i * 10 + offset,
                                 c.duplicates),
                      1)
                << "key " << i << " error " << bt_error << " at " << bt_error_where;
        }
    }
    expect_sound(tree, true);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < c.keys; ++i) {
            int32_t value = 0;
            ASSERT_EQ(find_key(tree, bulk_key(c, i), &value), 2) << i;
            ASSERT_EQ(value, i * 10 + (c.duplicates ? 2 : 0)) << i;
        }
        tree = reopen(tree);
        ASSERT_NE(tree, nullptr);
        expect_sound(tree, true);
    }
}

std::vector<BulkCase> bulk_cases() {
    std::vector<BulkCase> cases;
    for (int order = 0; order < 3; ++order) {
        cases.push_back({"page512", 512, 0, 0, 100000, 40, order, false});
        cases.push_back({"page38", 38, 0, 0, 100000, 0, order, false});
        cases.push_back({"page64", 64, 0, 0, 100000, 24, order, false});
        cases.push_back({"page4096", 4096, 8, 4096, 100000, 90, order, false});
        cases.push_back({"page512dup", 512, 0, 0, 20000, 40, order, true});
        cases.push_back({"page64dup", 64, 0, 0, 5000, 20, order, true});
        // Keys as long as a page allows: one entry per leaf, one slot per inner page, so the
        // splits meet their edge cases (a separator in front of the leftmost child, new roots
        // that split).
        cases.push_back({"page512maxkey", 512, 0, 0, 300, 484, order, false});
    }
    return cases;
}

std::string bulk_case_name(const ::testing::TestParamInfo<BulkCase>& info) {
    static const char* const orders[] = {"Ascending", "Descending", "Random"};
    return std::string(info.param.name) + orders[info.param.order];
}

INSTANTIATE_TEST_SUITE_P(Orders, BulkInsertion, ::testing::ValuesIn(bulk_cases()), bulk_case_name);

// Random keys of random lengths up to the longest a page takes: the sizes of neighbouring entries
// differ, so one insertion meets sibling moves on both sides, then a split, then separator
// repairs that move entries again, at several levels at once.
TEST_F(Insertion, RandomKeyLengthsKeepEveryLevelConsistent) {
    for (const int16_t page_size : {64, 128, 512}) {
        BTree* tree = create(page_size);
        ASSERT_NE(tree, nullptr);
        std::mt19937 random(static_cast<unsigned>(page_size));
        std::map<std::string, int32_t, bool (*)(const std::string&, const std::string&)> model(
            [](const std::string& a, const std::string& b) {
                return bt_compare_keys(a.data(), static_cast<int16_t>(a.size()), b.data(),
                                       static_cast<int16_t>(b.size())) < 0;
            });
        for (int32_t i = 0; i < 20000; ++i) {
            std::string key(1 + random() % (page_size - 28), ' ');
            for (char& c : key) {
                c = static_cast<char>('a' + random() % 26);
            }
            const bool fresh = model.emplace(key, i).second;
            ASSERT_EQ(insert_key(tree, key, i), fresh ? 1 : -1) << i;
        }
        expect_sound(tree, true);
        for (const auto& [key, value] : model) {
            int32_t found = 0;
            ASSERT_EQ(find_key(tree, key, &found), 2);
            ASSERT_EQ(found, value);
        }
        ASSERT_EQ(bt_close(tree), 1);
    }
}

// A second handle's cursor keeps designating its entry while another handle's insertions move
// entries within its leaf, into siblings and into new pages.
TEST_F(Insertion, SecondHandleCursorFollowsItsEntry) {
    BTree* tree = create(64);
    ASSERT_EQ(bt_close(tree), 1);
    tree = bt_open(name.c_str(), nullptr);
    BTree* watcher = bt_open(name.c_str(), nullptr);
    std::vector<int> order(3000);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    const std::string watched = path_like_key(order[0], 20);
    ASSERT_EQ(insert_key(tree, watched, 1), 1);
    int32_t value = 0;
    ASSERT_EQ(find_key(watcher, watched, &value), 2);
    for (size_t n = 1; n < order.size(); ++n) {
        ASSERT_EQ(insert_key(tree, path_like_key(order[n], 20), 1), 1);
        ASSERT_EQ(watcher->cursor.state, BT_CURSOR_ON_ENTRY);
        const std::vector<uint8_t> leaf = page_copy(watcher, watcher->cursor.page);
        ASSERT_LT(watcher->cursor.index, bt_node_count(leaf.data())) << "after " << n;
        ASSERT_EQ(slot_key(leaf, watcher->cursor.index), watched) << "after " << n;
    }
    EXPECT_GT(tree->file->height, 2);
    expect_sound(tree, true);
}

}  // namespace
