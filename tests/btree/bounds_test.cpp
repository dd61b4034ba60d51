// SPDX-License-Identifier: MIT
// The bounds of the walks that move entries between neighbours and take free pages: a sibling
// move and a merge touch only the pair the level links join both ways, and a free page that names
// itself is never taken, so a damaged link that would make them run without end, or write into a
// page they never measured, ends the call with damage. Each case runs in a child with a deadline,
// so a bound that is lost shows as a failure, not a hung suite. And a null key with a length is a
// broken call for every call that takes a key.
#include <functional>
#include <string>
#include <vector>

#include "btree/format.h"
#include "btree/node.h"
#include "child_deadline.h"
#include "index_test_support.h"
#include "tree_image.h"

namespace {

// The bytes of page n of a file image.
uint8_t* page_of(std::vector<uint8_t>& bytes, int16_t page_size, uint32_t n) {
    return bytes.data() + static_cast<size_t>(n) * static_cast<size_t>(page_size);
}

class Bounds : public IndexTest {
  protected:
    // Opens the bytes as the index in a child with a deadline, hands the tree to body, closes it.
    void in_child(const std::vector<uint8_t>& bytes, const std::function<void(BTree*)>& body) {
        run_in_child_with_deadline([&] {
            ASSERT_EQ(bt_init(0, 0), 1);
            write_bytes(name = dir.file("bounds.idx"), bytes);
            BTree* tree = bt_open(name.c_str(), nullptr);
            ASSERT_NE(tree, nullptr);
            body(tree);
            EXPECT_EQ(bt_close(tree), 1);
        });
    }
};

// Leaf 1 holds five entries of one key, which share one copy, and has room for one more slot but
// not for another key; leaf 2 holds "LLLL". Leaf 1's next link names leaf 1 itself. Inserting
// "JJJJ" into the full leaf 1 tries its right sibling first: taken from the link, that is leaf 1
// again, and every "KKKK" moved to the sibling's front fits (it shares the copy) while the page
// stays as full as before, so the move would go on for ever. The pair is refused before the move,
// and the file is as it was.
TEST_F(Bounds, SiblingMoveIntoThePageItselfIsDamage) {
    constexpr int per_leaf = 5;
    constexpr int16_t page_size = BT_NODE_HEADER_BYTES + (per_leaf + 1) * BT_LEAF_SLOT_BYTES + 4;
    std::vector<ImageEntry> entries;
    for (int i = 0; i < per_leaf; ++i) {
        entries.push_back({"KKKK", i + 1});
    }
    entries.push_back({"LLLL", 9});
    std::vector<uint8_t> bytes =
        image_bytes(make_tree(entries, per_leaf, 1, page_size), /*share_keys=*/true);
    ASSERT_EQ(bytes.size(), 4u * page_size);
    bt_put_u32(page_of(bytes, page_size, 1) + BT_NODE_NEXT, 1);
    in_child(bytes, [&](BTree* tree) {
        EXPECT_EQ(insert_key(tree, "JJJJ", 0), -1);
        EXPECT_EQ(bt_error, BT_E_DAMAGED);
        EXPECT_EQ(bt_error_where, BT_AT_SHIFT_RIGHT);
        EXPECT_EQ(bt_operation, BT_OP_INSERT);
        EXPECT_EQ(bt_flush(tree), 1);
        EXPECT_EQ(read_bytes(name), bytes) << "the refused move wrote to the file";
    });
}

// Leaf 1 holds "A" and "B", leaf 2 "C" and "D". Deleting "D" leaves leaf 2 far below the merge
// threshold, and the merge would move its entries into the page its previous link names. Cases:
// that link names leaf 2 itself (the page would merge into itself and be freed while the root
// still names it), or leaf 1's next link does not name leaf 2.
TEST_F(Bounds, MergeOfAPairTheLinksDoNotJoinIsDamage) {
    struct Case {
        const char* what;
        uint32_t page;
        int offset;
        uint32_t value;
    };
    const Case cases[] = {{"leaf 2 linked back to itself", 2, BT_NODE_PREV, 2},
                          {"leaf 1 linked on to nothing", 1, BT_NODE_NEXT, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes =
            image_bytes(make_tree({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}, 2, 1, 512));
        ASSERT_EQ(bytes.size(), 4u * 512);
        bt_put_u32(page_of(bytes, 512, c.page) + c.offset, c.value);
        in_child(bytes, [&](BTree* tree) {
            EXPECT_EQ(bt_delete(tree, "D", 1, 4), -1);
            EXPECT_EQ(bt_error, BT_E_DAMAGED);
            EXPECT_EQ(bt_error_where, BT_AT_MERGE);
            EXPECT_EQ(bt_operation, BT_OP_DELETE);
            // Only the deleted entry is gone: both leaves keep the rest, none was freed.
            EXPECT_EQ(tree->file->free_list, 0u);
            EXPECT_EQ(bt_node_count(page_copy(tree, 1).data()), 2);
            EXPECT_EQ(bt_node_count(page_copy(tree, 2).data()), 1);
        });
    }
}

// An empty tree whose free list is page 1, a free page whose link names itself. The first
// insertion would take page 1 and leave it on the free list, to be handed out again as a second
// node; it is damage, and the free list and the tree stay as they were.
TEST_F(Bounds, FreePageNamingItselfIsNeverHandedOut) {
    std::vector<uint8_t> bytes = image_bytes(TreeImage{});
    bytes.resize(2u * 512, 0);
    bt_put_u32(page_of(bytes, 512, 1) + BT_FREE_NEXT, 1);
    bt_put_u32(bytes.data() + BT_HDR_LAST_PAGE, 1);
    bt_put_u32(bytes.data() + BT_HDR_FREE_LIST, 1);
    bt_put_u16(bytes.data() + BT_HDR_CHECK, bt_header_check(bytes.data(), BT_HEADER_WORDS));
    in_child(bytes, [&](BTree* tree) {
        EXPECT_EQ(insert_key(tree, "A", 1), -1);
        EXPECT_EQ(bt_error, BT_E_DAMAGED);
        EXPECT_EQ(tree->file->free_list, 1u);
        EXPECT_EQ(tree->file->root_page, 0u);
        EXPECT_EQ(bt_node_leftmost(page_copy(tree, 1).data()), BT_FREE_MARK);
    });
}

// A null key with a length above 0 is refused by every call that takes a key, with its error
// words; a lookup once read through the null pointer.
TEST_F(Bounds, NullKeyWithALengthIsRefusedByEveryKeyedCall) {
    BTree* tree = create();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(insert_key(tree, "C:<A.EXE", 1), 1);
    int32_t value = 0;
    struct Case {
        const char* what;
        int16_t operation;
        int16_t (*call)(BTree*, int32_t*);
    };
    const Case cases[] = {
        {"bt_find", BT_OP_FIND, [](BTree* t, int32_t* v) { return bt_find(t, nullptr, 3, v); }},
        {"bt_insert", BT_OP_INSERT,
         [](BTree* t, int32_t*) { return bt_insert(t, nullptr, 3, 7, 0); }},
        {"bt_delete", BT_OP_DELETE, [](BTree* t, int32_t*) { return bt_delete(t, nullptr, 3, 1); }},
    };
    for (const Case& c : cases) {
        bt_error = BT_E_NONE;
        bt_error_where = 0;
        EXPECT_EQ(c.call(tree, &value), -1) << c.what;
        EXPECT_EQ(bt_error, BT_E_KEY) << c.what;
        EXPECT_EQ(bt_error_where, BT_AT_VALIDATE) << c.what;
        EXPECT_EQ(bt_operation, c.operation) << c.what;
    }
    EXPECT_EQ(find_key(tree, "C:<A.EXE", &value), BT_FOUND);
    expect_sound(tree, true);
    EXPECT_EQ(bt_close(tree), 1);
}

}  // namespace
