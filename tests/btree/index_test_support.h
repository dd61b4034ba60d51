// SPDX-License-Identifier: MIT
// Helpers shared by the index suites: path-like keys, pinned buffers, and a fixture with an
// initialised library and a fresh index file, or one laid out byte by byte, in a temporary
// directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "btree/btree.h"
#include "btree/checker.h"
#include "btree/library.h"
#include "btree/page_io.h"
#include "btree/pool.h"
#include "btree/tree.h"
#include "tests/support/temp_tree.h"
#include "tree_image.h"

// A path-like key of about `width` characters for number i.
inline std::string path_like_key(int i, size_t width = 40) {
    char text[64];
    std::snprintf(text, sizeof text, "C:\\DIR%02d\\SUB%03d\\FILE%06d.EXE", i % 13, i % 211, i);
    std::string key = text;
    if (key.size() < width) {
        key.insert(key.size() - 4, std::string(width - key.size(), 'x'));
    }
    return key;
}

inline int16_t insert_key(BTree* tree, const std::string& key, int32_t value, int16_t dup = 0) {
    return bt_insert(tree, key.data(), static_cast<int16_t>(key.size()), value, dup);
}

inline int16_t find_key(BTree* tree, const std::string& key, int32_t* value) {
    return bt_find(tree, key.data(), static_cast<int16_t>(key.size()), value);
}

// A copy of page n of the tree as the pool holds it now.
inline std::vector<uint8_t> page_copy(BTree* tree, uint32_t n) {
    PageFile* file = tree->file->page_file;
    uint8_t* page = bt_page_get(file, n);
    std::vector<uint8_t> copy(page, page + tree->file->page_size);
    bt_page_release(file, page);
    return copy;
}

// Where a tree starts and ends, as its header records it.
struct TreeEnds {
    uint32_t root_page;
    uint32_t first_leaf;
    uint32_t last_leaf;
    int16_t height;
    bool operator==(const TreeEnds&) const = default;
};

inline TreeEnds ends_of(const IndexFile* file) {
    return {file->root_page, file->first_leaf, file->last_leaf, file->height};
}

inline void PrintTo(const TreeEnds& ends, std::ostream* out) {
    *out << "root " << ends.root_page << ", leaves " << ends.first_leaf << " to " << ends.last_leaf
         << ", height " << ends.height;
}

// Asserts that the checker finds nothing wrong with the index; a tree that only grew keeps every
// separator equal to the first entry below its child.
inline void expect_sound(BTree* tree, bool only_grew = false) {
    std::string problem;
    EXPECT_EQ(bt_check_index(tree, &problem, only_grew), 1) << problem;
}

// Buffers of the pool still pinned; none may be once a public call has returned.
inline int pinned_buffers() {
    int pinned = 0;
    for (const PageBuffer* b = bt_pool->lru; b != nullptr; b = b->newer) {
        pinned += b->pin_count > 0;
    }
    return pinned;
}

class IndexTest : public ::testing::Test {
  protected:
    void TearDown() override {
        bt_io_faults_reset();
        if (bt_pool != nullptr) {
            bt_exit();
        }
    }
    BTree* create(int16_t page_size = 0, int16_t buffers = 0, int16_t buffer_size = 0) {
        if (bt_pool == nullptr) {
            EXPECT_EQ(bt_init(buffers, buffer_size), 1);
        }
        name = dir.file("t.idx");
        return bt_create(name.c_str(), nullptr, page_size);
    }
    BTree* reopen(BTree* tree) {
        EXPECT_EQ(bt_close(tree), 1);
        return bt_open(name.c_str(), nullptr);
    }
    // Opens an index file laid out byte by byte (see tree_image.h).
    BTree* open_image(const TreeImage& image, bool share_keys = false) {
        if (bt_pool == nullptr) {
            EXPECT_EQ(bt_init(0, 0), 1);
        }
        name = dir.file("t.idx");
        write_bytes(name, image_bytes(image, share_keys));
        return bt_open(name.c_str(), nullptr);
    }

    TempTree dir;
    std::string name;
};
