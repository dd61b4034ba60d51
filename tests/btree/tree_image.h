// SPDX-License-Identifier: MIT
// Index files laid out byte by byte, without the library's insertion code: a header and node
// pages with slots, packed key areas and level links, for tests that need known trees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImageEntry {
    std::string key;
    int32_t value = 0;
    uint32_t child = 0;  // inner entries only
};

struct ImageNode {
    uint32_t page = 0;
    bool leaf = true;
    uint32_t leftmost = 0;  // inner nodes only
    uint32_t prev = 0, next = 0;
    std::vector<ImageEntry> entries;
};

struct TreeImage {
    int16_t page_size = 512;
    uint32_t root = 0, first_leaf = 0, last_leaf = 0, free_list = 0;
    uint16_t height = 0;
    std::vector<ImageNode> nodes;
    uint32_t last_page() const;
};

// count entries in ascending order: entry i has the key of `width` copies of the letter
// first + i, and the value i.
std::vector<ImageEntry> letter_entries(int count, char first, size_t width = 1);

// Trees of heights 1, 2 and 3: keys entries in leaves of per_leaf, inner nodes of per_inner.
struct HeightCase {
    int keys, per_leaf, per_inner;
    uint16_t height;
};
constexpr HeightCase height_cases[] = {{6, 8, 4, 1}, {40, 6, 8, 2}, {300, 5, 8, 3}};

// Sorts entries in the order the index keeps keys (the library's key comparison).
void sort_in_index_order(std::vector<ImageEntry>& entries);

// A tree over entries given in ascending order: leaves of per_leaf entries, inner nodes of up to
// per_inner + 1 children, each inner slot holding the first entry below its child.
TreeImage make_tree(const std::vector<ImageEntry>& sorted, int per_leaf, int per_inner,
                    int16_t page_size);

// The bytes of the whole file; keys are packed from the key area start to the page end in slot
// order, adjacent equal keys (by exact bytes) sharing one copy when share_keys is set.
std::vector<uint8_t> image_bytes(const TreeImage& image, bool share_keys = false);
