// SPDX-License-Identifier: MIT
// Building index file images for tests.
#include "tree_image.h"

#include <algorithm>
#include <stdexcept>

#include "btree/btree.h"
#include "btree/format.h"

// Builds index files in two steps: a tree of nodes in memory, then the bytes of the file. Entries
// must first be in index order, either generated that way or sorted with the library's own
// comparison. make_tree groups them into leaves and stacks inner levels on top until one root is
// left, giving out page numbers from 1 as it goes. image_bytes then writes the header and each
// node at its page number, sizing the file by the highest page in use, which is 0 for a tree
// without nodes. A test may change the tree between the two steps.
uint32_t TreeImage::last_page() const {
    uint32_t last = 0;
    for (const auto& node : nodes) {
        last = std::max(last, node.page);
    }
    return last;
}

namespace {

// Chains the nodes from first onwards as neighbours on one level. Page 0 is the header and never a
// node, so 0 can mark both ends: of pages 1, 2 and 3, page 1 gets prev 0 and next 2.
void link_level(std::vector<ImageNode>& nodes, size_t first) {
    for (size_t i = first; i < nodes.size(); ++i) {
        nodes[i].prev = i > first ? nodes[i - 1].page : 0;
        nodes[i].next = i + 1 < nodes.size() ? nodes[i + 1].page : 0;
    }
}

}  // namespace

std::vector<ImageEntry> letter_entries(int count, char first, size_t width) {
    std::vector<ImageEntry> entries;
    for (int i = 0; i < count; ++i) {
        // With count 3, first 'a' and width 2 this gives "aa", "bb" and "cc" with the values 0, 1
        // and 2.
        entries.push_back({std::string(width, static_cast<char>(first + i)), i});
    }
    return entries;
}

// Works from the leaves upwards. per_leaf and per_inner must be at least 1, since the loops
// advance by them and each level has to be shorter than the one below. No entries give a tree with
// root 0 and height 0.
TreeImage make_tree(const std::vector<ImageEntry>& sorted, int per_leaf, int per_inner,
                    int16_t page_size) {
    TreeImage image;
    image.page_size = page_size;
    if (sorted.empty()) {
        return image;
    }
    uint32_t next_page = 1;
    // Each level: the pages and the first entry below each of them.
    std::vector<ImageNode> level;
    // Runs parallel to level: firsts[i] is the smallest entry anywhere below level[i].
    std::vector<ImageEntry> firsts;
    for (size_t i = 0; i < sorted.size(); i += per_leaf) {
        ImageNode leaf;
        leaf.page = next_page++;
        leaf.entries.assign(sorted.begin() + i,
                            sorted.begin() + std::min(sorted.size(), i + per_leaf));
        firsts.push_back(leaf.entries.front());
        level.push_back(leaf);
    }
    link_level(level, 0);
    image.first_leaf = level.front().page;
    image.last_leaf = level.back().page;
    image.height = 1;
    image.nodes.insert(image.nodes.end(), level.begin(), level.end());
    // With 40 entries and 6 per leaf there are 7 leaves, pages 1 to 7, the last with 4 entries.
    // With per_inner 8 a node takes up to 9 children, so page 8 becomes the root, with page 1 as
    // leftmost child and 6 separators, and the height is 2. A last group of one child gives an
    // inner node without entries.
    while (level.size() > 1) {
        std::vector<ImageNode> upper;
        std::vector<ImageEntry> upper_firsts;
        for (size_t i = 0; i < level.size(); i += per_inner + 1) {
            ImageNode inner;
            inner.page = next_page++;
            inner.leaf = false;
            inner.leftmost = level[i].page;
            for (size_t c = i + 1; c < std::min(level.size(), i + per_inner + 1); ++c) {
                ImageEntry separator = firsts[c];
                separator.child = level[c].page;
                inner.entries.push_back(separator);
            }
            // The leftmost child has no slot in this node, so its first entry is passed up to
            // serve as the separator one level higher.
            upper_firsts.push_back(firsts[i]);
            upper.push_back(inner);
        }
        link_level(upper, 0);
        image.nodes.insert(image.nodes.end(), upper.begin(), upper.end());
        level = upper;
        firsts = upper_firsts;
        ++image.height;
    }
    image.root = level.front().page;
    return image;
}

std::vector<uint8_t> image_bytes(const TreeImage& image, bool share_keys) {
    const size_t page_size = static_cast<size_t>(image.page_size);
    std::vector<uint8_t> bytes((image.last_page() + 1) * page_size, 0);
    uint8_t* header = bytes.data();
    bt_put_u16(header + BT_HDR_PAGE_SIZE, static_cast<uint16_t>(image.page_size));
    bt_put_u32(header + BT_HDR_ROOT, image.root);
    bt_put_u32(header + BT_HDR_LAST_PAGE, image.last_page());
    bt_put_u32(header + BT_HDR_FIRST_LEAF, image.first_leaf);
    bt_put_u32(header + BT_HDR_LAST_LEAF, image.last_leaf);
    bt_put_u32(header + BT_HDR_FREE_LIST, image.free_list);
    bt_put_u16(header + BT_HDR_HEIGHT, image.height);
    // Computed last, because it covers the header words written above.
    bt_put_u16(header + BT_HDR_CHECK, bt_header_check(header, BT_HEADER_WORDS));
    for (const auto& node : image.nodes) {
        uint8_t* page = bytes.data() + node.page * page_size;
        bt_put_u32(page + BT_NODE_LEFTMOST, node.leaf ? BT_LEAF_MARK : node.leftmost);
        bt_put_u32(page + BT_NODE_PREV, node.prev);
        bt_put_u32(page + BT_NODE_NEXT, node.next);
        bt_put_i16(page + BT_NODE_COUNT, static_cast<int16_t>(node.entries.size()));
        const size_t slot_bytes = node.leaf ? BT_LEAF_SLOT_BYTES : BT_INNER_SLOT_BYTES;
        // Key bytes end at the page end in slot order, so the keys are laid out from the last
        // slot backwards.
        size_t key_start = page_size;
        std::vector<size_t> offsets(node.entries.size());
        for (size_t i = node.entries.size(); i-- > 0;) {
            const std::string& key = node.entries[i].key;
            // Only the next slot is compared; its offset is already known because the loop runs
            // backwards. In a 512-byte page two keys "a" both get offset 511 when shared,
            // otherwise 511 and 510.
            const bool shared =
                share_keys && i + 1 < node.entries.size() && node.entries[i + 1].key == key;
            if (!shared) {
                key_start -= key.size();
                std::copy(key.begin(), key.end(), page + key_start);
            }
            offsets[i] = shared ? offsets[i + 1] : key_start;
        }
        // Slots grow up from the node header and keys down from the page end; the node fits as
        // long as the two do not overlap.
        if (BT_NODE_HEADER_BYTES + slot_bytes * node.entries.size() > key_start) {
            throw std::length_error("tree image: node does not fit its page");
        }
        bt_put_u16(page + BT_NODE_KEY_START, static_cast<uint16_t>(key_start));
        for (size_t i = 0; i < node.entries.size(); ++i) {
            uint8_t* slot = page + BT_NODE_HEADER_BYTES + slot_bytes * i;
            bt_put_u16(slot + BT_SLOT_KEY_OFFSET, static_cast<uint16_t>(offsets[i]));
            bt_put_u16(slot + BT_SLOT_KEY_LENGTH,
                       static_cast<uint16_t>(node.entries[i].key.size()));
            bt_put_i32(slot + BT_SLOT_VALUE, node.entries[i].value);
            // Leaf slots have their own size and no child word.
            if (!node.leaf) {
                bt_put_u32(slot + BT_SLOT_CHILD, node.entries[i].child);
            }
        }
    }
    return bytes;
}

// Uses the library's comparison, as std::string order need not be the order of the index. Values
// are not compared, so entries with equal keys may end up in any order.
void sort_in_index_order(std::vector<ImageEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const ImageEntry& a, const ImageEntry& b) {
        return bt_compare_keys(a.key.data(), static_cast<int16_t>(a.key.size()), b.key.data(),
                               static_cast<int16_t>(b.key.size())) < 0;
    });
}
