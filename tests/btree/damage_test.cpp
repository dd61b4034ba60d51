// SPDX-License-Identifier: MIT
// Damaged index files: a page whose numbers point outside the page or the file, a link to a page
// of the wrong kind, links that loop, and header fields that do not fit the file are reported as
// damage (BT_E_DAMAGED) by every call that meets them; nothing outside a page is ever touched
// (the sanitizer builds run these too).
#include <string>
#include <vector>

#include "btree/format.h"
#include "btree/node.h"
#include "child_deadline.h"
#include "index_test_support.h"
#include "tree_image.h"

namespace {

constexpr int KEYS = 3000;

class Damage : public IndexTest {
  protected:
    // A tree of three levels at 512-byte pages, closed, as bytes.
    std::vector<uint8_t> sound_file() {
        BTree* tree = create();
        for (int i = 0; i < KEYS; ++i) {
            EXPECT_EQ(insert_key(tree, path_like_key(i), i), 1);
        }
        for (int i = 0; i < KEYS; i += 7) {
            EXPECT_EQ(bt_delete(tree, path_like_key(i).data(),
                                static_cast<int16_t>(path_like_key(i).size()), i),
                      1);
        }
        EXPECT_GE(tree->file->height, 3);
        root = tree->file->root_page;
        first_leaf = tree->file->first_leaf;
        EXPECT_EQ(bt_close(tree), 1);
        return read_bytes(name);
    }
    uint8_t* page(std::vector<uint8_t>& bytes, uint32_t n) { return bytes.data() + n * 512; }

    // Runs every kind of call over the damaged file; returns how many reported damage. None may
    // crash, and none may report success for an entry it could not have reached.
    int damage_reports(const std::vector<uint8_t>& bytes) {
        write_bytes(name, bytes);
        BTree* tree = bt_open(name.c_str(), nullptr);
        if (tree == nullptr) {
            return bt_error == BT_E_DAMAGED ? 1 : 0;
        }
        int reports = 0;
        for (int i = 0; i < KEYS; i += 11) {  // 11: every directory of the keys
            const std::string key = path_like_key(i);
            int32_t value = 0;
            if (find_key(tree, key, &value) == -1) {
                reports += bt_error == BT_E_DAMAGED;
            }
            if (insert_key(tree, key + "+", i) == -1) {
                reports += bt_error == BT_E_DAMAGED;
            }
            if (bt_delete(tree, key.data(), static_cast<int16_t>(key.size()), i) == -1) {
                reports += bt_error == BT_E_DAMAGED;
            }
        }
        std::string problem;
        EXPECT_NE(bt_check_index(tree, &problem), 1) << "the checker missed the damage";
        bt_close(tree);
        return reports;
    }

    uint32_t root = 0, first_leaf = 0;
};

TEST_F(Damage, NumbersPointingOutsideThePageOrTheFileAreReported) {
    const std::vector<uint8_t> good = sound_file();
    const uint32_t last_page = bt_get_u32(good.data() + BT_HDR_LAST_PAGE);
    struct Case {
        const char* what;
        bool leaf;  // damage the first leaf, else the root
        int offset;
        uint32_t value;
        int width;
    };
    const Case cases[] = {
        {"leaf entry count beyond the page", true, BT_NODE_COUNT, 400, 2},
        {"leaf key area start past the page", true, BT_NODE_KEY_START, 700, 2},
        {"leaf key offset past the page", true, BT_NODE_HEADER_BYTES + BT_SLOT_KEY_OFFSET, 600, 2},
        {"leaf key length past the page", true, BT_NODE_HEADER_BYTES + BT_SLOT_KEY_LENGTH, 900, 2},
        {"leaf next link past the file", true, BT_NODE_NEXT, last_page + 5, 4},
        {"root child past the file", false, BT_NODE_HEADER_BYTES + BT_SLOT_CHILD, last_page + 1, 4},
        {"root child is the header page", false, BT_NODE_HEADER_BYTES + BT_SLOT_CHILD, 0, 4},
        {"root leftmost child past the file", false, BT_NODE_LEFTMOST, 0xFFFFFFF0, 4},
        {"root entry count negative", false, BT_NODE_COUNT, 0xFFF0, 2},
        {"root leftmost child loops to the root", false, BT_NODE_LEFTMOST, 0, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        uint8_t* target = page(bad, c.leaf ? first_leaf : root) + c.offset;
        const uint32_t value = c.offset == BT_NODE_LEFTMOST && c.value == 0 ? root : c.value;
        if (c.width == 2) {
            bt_put_u16(target, static_cast<uint16_t>(value));
        } else {
            bt_put_u32(target, value);
        }
        EXPECT_GT(damage_reports(bad), 0) << c.what;
    }
}

TEST_F(Damage, LinkToAPageOfTheWrongKindIsReported) {
    std::vector<uint8_t> bad = sound_file();
    // The root's leftmost child is an inner page; make the root point at the first leaf instead
    // for its first slot, so one descent meets a leaf one level early.
    bt_put_u32(page(bad, root) + BT_NODE_HEADER_BYTES + BT_SLOT_CHILD, first_leaf);
    EXPECT_GT(damage_reports(bad), 0);
}

TEST_F(Damage, FreeListThatNamesALivePageIsNeverHandedOut) {
    std::vector<uint8_t> bad = sound_file();
    bt_put_u32(bad.data() + BT_HDR_FREE_LIST, first_leaf);
    bt_put_u16(bad.data() + BT_HDR_CHECK, bt_header_check(bad.data(), BT_HEADER_WORDS));
    write_bytes(name, bad);
    BTree* tree = bt_open(name.c_str(), nullptr);
    ASSERT_NE(tree, nullptr);
    int damaged = 0;
    for (int i = 0; i < 400; ++i) {
        if (insert_key(tree, "NEW" + std::to_string(i), i) == -1 && bt_error == BT_E_DAMAGED) {
            ++damaged;
        }
    }
    EXPECT_GT(damaged, 0);
    int32_t value = 0;
    EXPECT_EQ(find_key(tree, path_like_key(1), &value), 2);  // the leaf was not reused
    bt_close(tree);
}

TEST_F(Damage, HeaderThatDoesNotFitTheFileIsRefused) {
    const std::vector<uint8_t> good = sound_file();
    const uint32_t last_page = bt_get_u32(good.data() + BT_HDR_LAST_PAGE);
    struct Case {
        const char* what;
        int offset;
        uint32_t value;
    };
    const Case cases[] = {{"last page beyond the file's end", BT_HDR_LAST_PAGE, last_page + 3},
                          {"root beyond the last page", BT_HDR_ROOT, last_page + 1},
                          {"first leaf beyond the last page", BT_HDR_FIRST_LEAF, last_page + 9},
                          {"free list beyond the last page", BT_HDR_FREE_LIST, last_page + 2},
                          {"root of an empty tree", BT_HDR_ROOT, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bt_put_u32(bad.data() + c.offset, c.value);
        bt_put_u16(bad.data() + BT_HDR_CHECK, bt_header_check(bad.data(), BT_HEADER_WORDS));
        write_bytes(name, bad);
        EXPECT_EQ(bt_open(name.c_str(), nullptr), nullptr) << c.what;
        EXPECT_EQ(bt_error, BT_E_DAMAGED) << c.what;
        EXPECT_EQ(bt_error_where, BT_AT_HEADER_READ) << c.what;
    }
}

TEST_F(Damage, PageOfRandomBytesIsReportedOrHarmless) {
    const std::vector<uint8_t> good = sound_file();
    uint32_t seed = 12345;
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> bad = good;
        uint8_t* target = page(bad, round % 2 ? first_leaf : root);
        for (int i = 0; i < 512; ++i) {
            seed = seed * 1103515245 + 12345;
            target[i] = static_cast<uint8_t>(seed >> 16);
        }
        damage_reports(bad);  // results vary; the sanitizers watch every access
    }
}

// Two leaves of 38-byte pages under one root: "B" in the root's leftmost child, page 1, and
// "Dxxxxxxxxx" in page 2, which fills it. Page 1's next link names page 1 itself and the root's
// separator of page 2 is made to sort before "B". An insertion into the full page 2 splits it;
// the root's separator repair then walks the leaves from page 1 and meets page 1 again at every
// step, each time inserting page 1's separator ("B") behind the bad one, which splits the full
// root. Every page passes its own check; the walk's bound must not grow with those splits. Before
// any of that, the full page 2 would give entries to its left sibling, which page 2's link names
// but whose link does not name page 2 back: the move refuses the pair, and nothing is written.
TEST_F(Damage, LevelLinkLoopDuringSeparatorRepairIsReported) {
    std::vector<uint8_t> bytes =
        image_bytes(make_tree({{"B", 1}, {"Dxxxxxxxxx", 2}}, 1, 1, BT_MIN_PAGE_SIZE));
    ASSERT_EQ(bytes.size(), 4u * BT_MIN_PAGE_SIZE);  // header, leaves 1 and 2, root 3
    uint8_t* leaf = bytes.data() + 1 * BT_MIN_PAGE_SIZE;
    uint8_t* root_page = bytes.data() + 3 * BT_MIN_PAGE_SIZE;
    bt_put_u32(leaf + BT_NODE_NEXT, 1);
    root_page[bt_get_u16(root_page + BT_NODE_HEADER_BYTES + BT_SLOT_KEY_OFFSET)] = 'A';
    run_in_child_with_deadline([&] {
        ASSERT_EQ(bt_init(0, 0), 1);
        name = dir.file("loop.idx");
        write_bytes(name, bytes);
        BTree* tree = bt_open(name.c_str(), nullptr);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(insert_key(tree, "E", 3), -1);
        EXPECT_EQ(bt_error, BT_E_DAMAGED);
        EXPECT_EQ(bt_error_where, BT_AT_SHIFT_LEFT);
        EXPECT_EQ(pinned_buffers(), 0);
        EXPECT_EQ(bt_close(tree), 1);
    });
}

// Files the fuzzer found, each with the call sequence that once never ended on it: the library's
// first calls, lookups, then insertions of path keys with a lookup after each and a deletion
// after every third. Every call must return; the damage must be reported, and no page may stay
// pinned.
TEST_F(Damage, FuzzedFilesEndEveryCallWithDamage) {
    for (const char* fixture : {"insert-loop.idx"}) {
        SCOPED_TRACE(fixture);
        run_in_child_with_deadline([&] {
            write_bytes(name = dir.file(fixture),
                        read_bytes(std::string(BTREE_FIXTURES) + "/" + fixture));
            ASSERT_EQ(bt_init(0, 0), 1);
            ASSERT_GT(bt_page_size(name.c_str()), 0);
            BTree* tree = bt_open(name.c_str(), nullptr);
            ASSERT_NE(tree, nullptr);
            int damaged = 0;
            int32_t value = 0;
            for (const char* key : {"C:<dir0<file0.EXE", "C:<dir3<", "zzz"}) {
                damaged += find_key(tree, key, &value) == -1 && bt_error == BT_E_DAMAGED;
            }
            for (int i = 0; i < 40; ++i) {
                const std::string key =
                    "C:<dir" + std::to_string(i % 7) + "<file" + std::to_string(i) + ".EXE";
                damaged += insert_key(tree, key, i, static_cast<int16_t>(i & 1)) == -1 &&
                           bt_error == BT_E_DAMAGED;
                damaged += find_key(tree, key, &value) == -1 && bt_error == BT_E_DAMAGED;
                if (i % 3 == 0) {
                    damaged +=
                        bt_delete(tree, key.data(), static_cast<int16_t>(key.size()), i) == -1 &&
                        bt_error == BT_E_DAMAGED;
                }
                ASSERT_EQ(pinned_buffers(), 0) << i;
            }
            EXPECT_GT(damaged, 0);
            std::string problem;
            EXPECT_NE(bt_check_index(tree, &problem), 1);
            bt_close(tree);
        });
    }
}

TEST_F(Damage, PublicCheckNamesTheFirstProblemWithinTheGivenBytes) {
    std::vector<uint8_t> bytes = sound_file();
    BTree* tree = bt_open(name.c_str(), nullptr);
    ASSERT_NE(tree, nullptr);
    char problem[64] = "left over";
    EXPECT_EQ(bt_check(tree, problem, sizeof problem), 1);
    EXPECT_EQ(bt_operation, BT_OP_CHECK);
    EXPECT_STREQ(problem, "");
    ASSERT_EQ(bt_close(tree), 1);

    // The first leaf's previous-page link names the root: a valid page number, a broken chain.
    bt_put_u32(page(bytes, first_leaf) + BT_NODE_PREV, root);
    write_bytes(name, bytes);
    tree = bt_open(name.c_str(), nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(bt_check(tree, problem, sizeof problem), -1);
    EXPECT_EQ(bt_error, BT_E_DAMAGED);
    EXPECT_EQ(bt_error_where, BT_AT_CHECK);
    EXPECT_NE(std::string(problem), "");
    char cut[8];
    EXPECT_EQ(bt_check(tree, cut, sizeof cut), -1);
    EXPECT_EQ(std::string(cut), std::string(problem).substr(0, sizeof cut - 1));
    EXPECT_EQ(bt_check(tree, nullptr, 0), -1);
    bt_close(tree);
}

}  // namespace
