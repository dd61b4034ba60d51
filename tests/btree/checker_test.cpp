// SPDX-License-Identifier: MIT
// The index checker on a small tree laid out byte by byte: four levels of few entries each, so
// that separators sit at every level and a fault can be put at any depth. Each fault must be
// reported with the page and what is wrong; a separator that is only a lower bound passes the
// ordinary check and fails the exact one. The pool has the library's fewest buffers, fewer than
// the levels, so the checker cannot rely on the pool keeping the pages it has read.
#include <functional>
#include <string>
#include <vector>

#include "index_test_support.h"
#include "tree_image.h"

namespace {

// Entries K000 to K099 (value = number), leaves of 4 entries and inner pages of up to 4 children,
// numbered level by level from the leaves up:
//   pages 1-25   leaves; page n holds entries 4(n-1) to 4(n-1)+3
//   pages 26-32  their parents; page 26: leaves 1-4, slots K004 K008 K012
//   pages 33-34  page 33: pages 26-29, slots K016 K032 K048; page 34: pages 30-32
//   page 35      the root: pages 33 and 34, slot K064
TreeImage four_levels() {
    std::vector<ImageEntry> entries;
    for (int i = 0; i < 100; ++i) {
        std::string key = "K000";
        key[2] = static_cast<char>('0' + i / 10);
        key[3] = static_cast<char>('0' + i % 10);
        entries.push_back({key, i});
    }
    return make_tree(entries, 4, 3, 512);
}

ImageNode& node_at(TreeImage& image, uint32_t page) {
    for (ImageNode& node : image.nodes) {
        if (node.page == page) {
            return node;
        }
    }
    return image.nodes.front();
}

struct CheckCase {
    const char* name;
    std::function<void(TreeImage&)> damage;
    const char* ordinary;  // the problem the ordinary check reports, "" for a sound index
    const char* exact;     // and the exact check
};

class Checker : public IndexTest {
  protected:
    void check(const CheckCase& c) {
        SCOPED_TRACE(c.name);
        TreeImage image = four_levels();
        c.damage(image);
        ASSERT_EQ(bt_init(1, 512), 1);
        name = dir.file("t.idx");
        write_bytes(name, image_bytes(image));
        BTree* tree = bt_open(name.c_str(), nullptr);
        ASSERT_NE(tree, nullptr);
        for (const bool exact : {false, true}) {
            const std::string expected = exact ? c.exact : c.ordinary;
            std::string problem;
            EXPECT_EQ(bt_check_index(tree, &problem, exact), expected.empty() ? 1 : 0);
            EXPECT_EQ(problem, expected);
        }
        EXPECT_EQ(bt_close(tree), 1);
        EXPECT_EQ(bt_exit(), 1);
    }
};

TEST_F(Checker, SeparatorFaultsAreFoundAtEveryLevel) {
    {
        const TreeImage image = four_levels();
        ASSERT_EQ(image.height, 4);
        ASSERT_EQ(image.root, 35u);
    }
    const CheckCase cases[] = {
        {"sound", [](TreeImage&) {}, "", ""},
        // K0640 sorts after K064, the first entry below the root's second child, and before K065.
        {"root slot above its child's first entry",
         [](TreeImage& image) { node_at(image, 35).entries[0].key = "K0640"; },
         "page 35: slot 0 is above the first entry below its child",
         "page 35: slot 0 is not the first entry below its child"},
        {"middle slot above its child's first entry",
         [](TreeImage& image) { node_at(image, 33).entries[0].key = "K0160"; },
         "page 33: slot 0 is above the first entry below its child",
         "page 33: slot 0 is not the first entry below its child"},
        // K007~ lies between K007, the last entry of leaf 2, and K008, the first of leaf 3.
        {"slot that is only a lower bound",
         [](TreeImage& image) { node_at(image, 26).entries[1].key = "K007~"; }, "",
         "page 26: slot 1 is not the first entry below its child"},
        // The last entry of leaf 2 itself: it does not separate leaf 3 from leaf 2.
        {"slot equal to an entry of the child before it",
         [](TreeImage& image) {
             node_at(image, 26).entries[1] = {"K007", 7, 3};
         },
         "page 26: slot 1 is not above the entries of the child before it",
         "page 26: slot 1 is not above the entries of the child before it"},
        // Below the whole leftmost subtree of the root, yet in order within the root page.
        {"root slot below the entries of its left neighbour",
         [](TreeImage& image) {
             node_at(image, 35).entries[0] = {"K0", 0, 34};
         },
         "page 35: slot 0 is not above the entries of the child before it",
         "page 35: slot 0 is not above the entries of the child before it"},
    };
    for (const CheckCase& c : cases) {
        check(c);
    }
}

TEST_F(Checker, LinkFaultsAreFound) {
    const CheckCase cases[] = {
        // Leaf 2 links on to leaf 1 again: a loop along the leaf level.
        {"level chain that loops", [](TreeImage& image) { node_at(image, 2).next = 1; },
         "page 1: reached twice", "page 1: reached twice"},
        // Page 26 names leaf 2 for its second slot too; the chain still holds every leaf once.
        {"child named twice", [](TreeImage& image) { node_at(image, 26).entries[1].child = 2; },
         "page 26: child 2 at position 1 is not the next page of the level below",
         "page 26: child 2 at position 1 is not the next page of the level below"},
        {"previous link that skips a page", [](TreeImage& image) { node_at(image, 27).prev = 0; },
         "page 27: previous-page link does not name the page before it",
         "page 27: previous-page link does not name the page before it"},
        {"header's last leaf", [](TreeImage& image) { image.last_leaf = 24; },
         "the header's last leaf is not the rightmost leaf",
         "the header's last leaf is not the rightmost leaf"},
    };
    for (const CheckCase& c : cases) {
        check(c);
    }
}

}  // namespace
