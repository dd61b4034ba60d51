// SPDX-License-Identifier: MIT
// Golden index files: fixed, seeded sequences of insertions and deletions must make the same file,
// byte for byte, as the recorded one (by SHA-256). Any change to where entries go (sibling moves,
// split points, merges, separators, page allocation) changes the file and shows here, also when
// the tree it makes is still sound. The pool's size must not change the file.
#include <string>
#include <vector>

#include "index_test_support.h"
#include "sha256.h"

namespace {

TEST(Sha256, PublishedValues) {
    const auto of = [](const std::string& text) {
        return sha256_hex(std::vector<uint8_t>(text.begin(), text.end()));
    };
    EXPECT_EQ(of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// A small generator whose sequence is fixed by its seed on every platform (unlike the standard
// distributions and std::shuffle).
class Sequence {
  public:
    explicit Sequence(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t below(uint32_t n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % n;
    }

  private:
    uint32_t state_;
};

// Path-like keys in mixed letter case, many of them equal under the default comparison to
// another spelling, of lengths up to max_length.
std::vector<std::string> golden_keys(Sequence& random, int count, uint32_t max_length) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        // One draw per statement: the order in which arguments are evaluated is unspecified.
        const uint32_t vendor = random.below(97);
        const uint32_t product = random.below(13);
        const uint32_t file = random.below(static_cast<uint32_t>(count));
        char text[80];
        std::snprintf(text, sizeof text, "C:\\V%03u\\P%02u\\F%06u.DLL", vendor, product, file);
        std::string key = text;
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z' && random.below(3) == 0) {
                c = static_cast<char>(c + 0x20);
            }
        }
        if (random.below(4) == 0 || key.size() > static_cast<size_t>(max_length)) {
            key.resize(std::min<size_t>(key.size(), random.below(max_length + 1)));
        }
        keys.push_back(key);
    }
    return keys;
}

struct GoldenCase {
    const char* name;
    int16_t page_size, buffers, buffer_size;
    int keys, operations;
    uint32_t seed;
    int16_t grown_height;               // levels after the growth phase
    uint32_t grown_pages, final_pages;  // file length in pages after growth and at the end
    const char* grown_sha256;           // the file after the growth phase, flushed
    const char* final_sha256;           // the file after the whole sequence, closed
};

struct Entry {
    int key;
    int32_t value;
};

class Golden : public IndexTest, public ::testing::WithParamInterface<GoldenCase> {
  protected:
    std::string file_sha256() { return sha256_hex(read_bytes(name)); }
};

// Growth: every key once, some refused as duplicate keys. Then a mix of insertions (duplicates
// allowed or not, some refused) and deletions of present entries. Then deletion of three entries
// in four, which merges pages and shrinks the tree.
TEST_P(Golden, SeededSequenceMakesTheRecordedFile) {
    const GoldenCase& c = GetParam();
    Sequence random(c.seed);
    BTree* tree = create(c.page_size, c.buffers, c.buffer_size);
    ASSERT_NE(tree, nullptr);
    const std::vector<std::string> keys =
        golden_keys(random, c.keys, static_cast<uint32_t>(std::min(c.page_size - 28, 60)));
    std::vector<Entry> present;
    auto insert = [&](int k, int32_t value, int16_t duplicates) {
        const std::string& key = keys[static_cast<size_t>(k)];
        if (bt_insert(tree, key.data(), static_cast<int16_t>(key.size()), value, duplicates) == 1) {
            present.push_back({k, value});
        }
    };
    auto erase_at = [&](size_t i) {
        const std::string& key = keys[static_cast<size_t>(present[i].key)];
        ASSERT_EQ(bt_delete(tree, key.data(), static_cast<int16_t>(key.size()), present[i].value),
                  1);
        present[i] = present.back();
        present.pop_back();
    };
    for (int k = 0; k < c.keys; ++k) {
        insert(k, k, 0);
    }
    expect_sound(tree, true);
    EXPECT_EQ(tree->file->height, c.grown_height);
    ASSERT_EQ(bt_flush(tree), 1);
    EXPECT_EQ(read_bytes(name).size(), (c.grown_pages + 1) * static_cast<size_t>(c.page_size));
    EXPECT_EQ(file_sha256(), c.grown_sha256);
    for (int op = 0; op < c.operations; ++op) {
        if (random.below(5) < 3 || present.empty()) {
            const int k = static_cast<int>(random.below(static_cast<uint32_t>(c.keys)));
            const auto value = static_cast<int32_t>(random.below(4));
            insert(k, value, static_cast<int16_t>(random.below(2)));
        } else {
            erase_at(random.below(static_cast<uint32_t>(present.size())));
        }
    }
    while (present.size() > static_cast<size_t>(c.keys) / 4) {
        erase_at(random.below(static_cast<uint32_t>(present.size())));
    }
    expect_sound(tree);
    ASSERT_EQ(bt_close(tree), 1);
    EXPECT_EQ(read_bytes(name).size(), (c.final_pages + 1) * static_cast<size_t>(c.page_size));
    EXPECT_EQ(file_sha256(), c.final_sha256);
}

const GoldenCase GOLDEN_CASES[] = {
    {"page512_buffers5", 512, 5, 0, 3000, 6000, 1, 4, 235, 239,
     "b6584982fd758251e41b095610f25f51a9abf30b49a763cacd7241cfdd020f68",
     "c794a3d742537261960f4b791916456f49f3a315ce50ca7368cc6ce38c416543"},
    {"page512_buffers1000", 512, 1000, 0, 3000, 6000, 1, 4, 235, 239,
     "b6584982fd758251e41b095610f25f51a9abf30b49a763cacd7241cfdd020f68",
     "c794a3d742537261960f4b791916456f49f3a315ce50ca7368cc6ce38c416543"},
    {"page64_buffers4", 64, 4, 0, 1200, 4000, 2, 14, 2655, 2655,
     "eebc9828fb96fc6d0d460c4294d7a724967939ed36ed9248bd943fd9514fcb13",
     "8350b382ff93fabae769aa95941b9fb21e940d2d7cfca664097b8cead7ec4387"},
    {"page4096_buffers64", 4096, 64, 4096, 20000, 10000, 3, 3, 176, 176,
     "a501413e234ffc274279b59a63df0a66abb84ef90600e58d8481c22e6aaf8180",
     "242e5536b6991936155f20db5fe78ac4ac1ca4bd2d217567a7b4678492727625"},
};

INSTANTIATE_TEST_SUITE_P(Files, Golden, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
