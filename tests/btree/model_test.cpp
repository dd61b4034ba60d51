// SPDX-License-Identifier: MIT
// The whole library against a model: long seeded random sequences of insertions (duplicates
// allowed and not), deletions of present and absent entries and lookups, each result checked
// against a standard container ordered by the same rule, the checker run every few hundred
// operations and a walk over every entry at every fourth check, and the index closed and
// reopened midway; and walks from key prefixes while entries are deleted and inserted behind, at
// and ahead of the walk.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "index_test_support.h"

namespace {

// Runs the index and a std::set side by side: the set predicts the return code, error or value of
// each random operation, and changes only when the index reports success. This works because both
// use one order, bt_compare_keys and then the signed value. After the random phase the tree is
// emptied and half refilled, to follow its pages onto the free list and back. Seeds are fixed, so
// a failing operation number can be reached again.
struct ModelEntry {
    std::string key;
    int32_t value;
};

struct EntryOrder {
    // Keys that differ only in letter case compare equal, so Ab with 1 and aB with 1 are one
    // element to the set, just as they are one entry to the index.
    bool operator()(const ModelEntry& a, const ModelEntry& b) const {
        const int by_key = bt_compare_keys(a.key.data(), static_cast<int16_t>(a.key.size()),
                                           b.key.data(), static_cast<int16_t>(b.key.size()));
        if (by_key != 0) {
            return by_key < 0;
        }
        return a.value < b.value;
    }
};

using Model = std::set<ModelEntry, EntryOrder>;

struct ModelCase {
    int16_t page_size, buffers, buffer_size;
    // The first number is the size of the key list drawn before the run, not a count of entries:
    // one key can be stored with several values, and the list can hold repeats.
    int keys, operations, check_every;
    unsigned seed;
};

class ModelTest : public IndexTest, public ::testing::WithParamInterface<ModelCase> {
  protected:
    // Every case starts from its own seed, named in each failure, and an empty index of its page
    // size in a pool of its buffers.
    void SetUp() override {
        tree = create(c.page_size, c.buffers, c.buffer_size);
        ASSERT_NE(tree, nullptr);
    }

    const ModelCase& c = GetParam();
    ::testing::ScopedTrace seed_trace{__FILE__, __LINE__, "seed " + std::to_string(c.seed)};
    std::mt19937 random{c.seed};
    BTree* tree = nullptr;

    // Keys of random lengths over a small alphabet with both letter cases, so that equal keys
    // in other spellings, shared copies and duplicates occur often.
    std::vector<std::string> make_keys(std::mt19937& random, int count, int max_length) {
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i) {
            // The length runs from 0 to max_length inclusive, so the empty key takes part as well.
            std::string key(random() % (max_length + 1), ' ');
            for (char& c : key) {
                c = "abcABC_xyz"[random() % 10];
            }
            keys.push_back(key);
        }
        return keys;
    }

    // Keys that compare equal may share one copy in a page, so an entry's key comes back in the
    // spelling of an equal key beside it.
    static bool same_entry(const ModelEntry& a, const ModelEntry& b) {
        return !EntryOrder()(a, b) && !EntryOrder()(b, a);
    }

    // Walks the whole tree and expects exactly the model's entries, in order.
    static void expect_walk_matches(BTree* tree, const Model& model, int op) {
        std::vector<char> buffer(static_cast<size_t>(bt_buffer_size()));
        BTEntry entry{buffer.data(), static_cast<int16_t>(buffer.size()), 0, 0};
        int16_t r = bt_walk_first(tree, "", 0, &entry);
        for (const ModelEntry& e : model) {
            ASSERT_EQ(r, 1) << "op " << op << ": the walk ended before " << e.key;
            const ModelEntry walked{
                std::string(buffer.data(), static_cast<size_t>(entry.key_length)), entry.value};
            ASSERT_TRUE(same_entry(walked, e)) << "op " << op << ": " << walked.key;
            r = bt_walk_next(tree, &entry);
        }
        ASSERT_EQ(r, BT_NOT_FOUND_AT_END) << "op " << op << ": the walk went past the model";
    }

    static bool key_present(const Model& model, const std::string& key) {
        // INT32_MIN is the smallest value, so the bound is the key's first entry if it has one and
        // otherwise an entry of a later key, or the end. That is why the key must be compared
        // afterwards.
        const auto at = model.lower_bound({key, INT32_MIN});
        return at != model.end() &&
               bt_compare_keys(at->key.data(), static_cast<int16_t>(at->key.size()), key.data(),
                               static_cast<int16_t>(key.size())) == 0;
    }
};

TEST_P(ModelTest, RandomOperationsMatchTheModel) {
    const int max_length = std::min(c.page_size - 28, 120);
    const std::vector<std::string> keys = make_keys(random, c.keys, max_length);
    Model model;
    for (int op = 0; op < c.operations; ++op) {
        const std::string& key = keys[random() % keys.size()];
        const int32_t value = static_cast<int32_t>(random() % 7) - 2;
        const int16_t k = static_cast<int16_t>(key.size());
        const int kind = random() % 10;
        if (kind < 5) {
            const int16_t duplicates = random() % 2;
            int16_t expected_error = BT_E_NONE;
            if (model.count({key, value})) {
                expected_error = BT_E_DUPLICATE_ENTRY;
            } else if (duplicates == 0 && key_present(model, key)) {
                expected_error = BT_E_DUPLICATE_KEY;
            }
            const int16_t r = bt_insert(tree, key.data(), k, value, duplicates);
            ASSERT_EQ(r, expected_error == BT_E_NONE ? 1 : -1) << "op " << op << " insert";
            if (r == 1) {
                model.insert({key, value});
            } else {
                ASSERT_EQ(bt_error, expected_error) << "op " << op;
            }
        } else if (kind < 8) {
            const bool present = model.count({key, value}) != 0;
            const int16_t r = bt_delete(tree, key.data(), k, value);
            ASSERT_EQ(r, present ? 1 : -1) << "op " << op << " delete";
            if (present) {
                model.erase({key, value});
            } else {
                ASSERT_EQ(bt_error, model.empty() ? BT_E_EMPTY_TREE : BT_E_NOT_IN_LEAF);
            }
        } else {
            int32_t found = -999;
            const int16_t r = bt_find(tree, key.data(), k, &found);
            const auto next = model.lower_bound({key, 0});
            if (next == model.end()) {
                ASSERT_EQ(r, -3) << "op " << op << " find";
                ASSERT_EQ(found, -999);
            } else {
                const bool same_key =
                    bt_compare_keys(next->key.data(), static_cast<int16_t>(next->key.size()),
                                    key.data(), k) == 0;
                ASSERT_EQ(r, same_key ? 2 : 3) << "op " << op << " find";
                ASSERT_EQ(found, next->value) << "op " << op;
            }
        }
        if (op % c.check_every == c.check_every - 1) {
            std::string problem;
            ASSERT_EQ(bt_check_index(tree, &problem), 1) << "op " << op << ": " << problem;
            if ((op / c.check_every) % 4 == 0) {
                expect_walk_matches(tree, model, op);
            }
        }
        if (op == c.operations / 2) {
            tree = reopen(tree);
            ASSERT_NE(tree, nullptr);
        }
    }
    expect_sound(tree);
    // Deleting everything leaves an empty tree with every node page on the free list.
    std::vector<ModelEntry> left(model.begin(), model.end());
    std::shuffle(left.begin(), left.end(), random);
    for (const ModelEntry& e : left) {
        ASSERT_EQ(bt_delete(tree, e.key.data(), static_cast<int16_t>(e.key.size()), e.value), 1);
    }
    const IndexFile* file = tree->file;
    EXPECT_EQ(file->root_page, 0u);
    EXPECT_EQ(file->height, 0);
    EXPECT_EQ(file->first_leaf, 0u);
    EXPECT_EQ(file->last_leaf, 0u);
    expect_sound(tree);  // every page from 1 to the last is on the free list
    // Inserting again takes the free pages before the file grows.
    const uint32_t last_page = file->last_page;
    for (size_t i = 0; i < left.size() / 2; ++i) {
        const ModelEntry& e = left[i];
        ASSERT_EQ(bt_insert(tree, e.key.data(), static_cast<int16_t>(e.key.size()), e.value, 1), 1);
        if (file->free_list != 0) {
            ASSERT_EQ(file->last_page, last_page) << i;
        }
    }
    expect_sound(tree);
    const uint32_t last_after = file->last_page;
    ASSERT_EQ(bt_close(tree), 1);
    EXPECT_EQ(read_bytes(name).size(), (last_after + 1) * static_cast<size_t>(c.page_size));
}

// Walks from key prefixes, as a caller that deletes what it finds removed: at every step the
// walk's entry is the model's first entry after the one the step started from, while the step
// before deleted the entry just visited, deleted an entry ahead of the walk or behind it,
// inserted one, or changed nothing; half of the changes go through a second handle on the file.
// At the smaller page sizes the deletions merge leaves under the walk.
TEST_P(ModelTest, WalkFromAPrefixFollowsTheModelWhileEntriesChange) {
    BTree* other = bt_open(name.c_str(), nullptr);
    ASSERT_NE(other, nullptr);
    const std::vector<std::string> keys =
        make_keys(random, std::min(c.keys, 5000), std::min(c.page_size - 28, 12));
    Model model;
    for (const std::string& key : keys) {
        const int32_t value = static_cast<int32_t>(random() % 3);
        if (bt_insert(tree, key.data(), static_cast<int16_t>(key.size()), value, 1) == 1) {
            model.insert({key, value});
        }
    }
    std::vector<char> buffer(static_cast<size_t>(bt_buffer_size()));
    for (int walk = 0; walk < 40 && !model.empty(); ++walk) {
        const std::string prefix = keys[random() % keys.size()].substr(0, random() % 3);
        const auto prefix_length = static_cast<int16_t>(prefix.size());
        BTEntry entry{buffer.data(), static_cast<int16_t>(buffer.size()), 0, 0};
        int16_t r = bt_walk_first(tree, prefix.data(), prefix_length, &entry);
        auto expected = model.lower_bound({prefix, INT32_MIN});
        for (int step = 0;; ++step) {
            if (expected == model.end()) {
                ASSERT_EQ(r, BT_NOT_FOUND_AT_END) << "walk " << walk << " step " << step;
                break;
            }
            ASSERT_EQ(r, 1) << "walk " << walk << " step " << step;
            const ModelEntry here{std::string(buffer.data(), static_cast<size_t>(entry.key_length)),
                                  entry.value};
            ASSERT_TRUE(same_entry(here, *expected))
                << "walk " << walk << " step " << step << ": " << here.key << " " << here.value
                << ", expected " << expected->key << " " << expected->value;
            if (here.key.size() < prefix.size() ||
                bt_compare_keys(here.key.data(), prefix_length, prefix.data(), prefix_length) !=
                    0) {
                break;  // past the keys with the prefix
            }
            BTree* changer = random() % 2 ? tree : other;
            const int change = random() % 5;
            if (change == 0) {
                ASSERT_EQ(bt_delete(changer, here.key.data(), static_cast<int16_t>(here.key.size()),
                                    here.value),
                          1);
                model.erase(here);
            } else if (change <= 2) {
                // An entry ahead of the walk (change 1) or behind it (change 2), if any.
                auto at = model.find(here);
                const auto after = std::distance(std::next(at), model.end());
                if (change == 1 && after > 0) {
                    at = std::next(at, 1 + static_cast<long>(random() % std::min<long>(3, after)));
                } else if (change == 2 && at != model.begin()) {
                    at = std::prev(at);
                } else {
                    at = model.end();
                }
                if (at != model.end()) {
                    // A copy: erase(gone) must not take a reference into the entry it erases.
                    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
                    const ModelEntry gone = *at;
                    ASSERT_EQ(bt_delete(changer, gone.key.data(),
                                        static_cast<int16_t>(gone.key.size()), gone.value),
                              1);
                    model.erase(gone);
                }
            } else if (change == 3) {
                const std::string& key = keys[random() % keys.size()];
                const auto value = static_cast<int32_t>(random() % 5);
                if (bt_insert(changer, key.data(), static_cast<int16_t>(key.size()), value, 1) ==
                    1) {
                    model.insert({key, value});
                }
            }
            r = bt_walk_next(tree, &entry);
            expected = model.upper_bound(here);
        }
    }
    expect_sound(tree);
    EXPECT_EQ(bt_close(other), 1);
}

std::vector<ModelCase> model_cases() {
    std::vector<ModelCase> cases;
    unsigned seed = 1;
    for (const int16_t page_size : {38, 64, 512, 4096}) {
        // Four is the smallest pool bt_init gives, so those cases put the most pressure on page
        // replacement.
        for (const int16_t buffers : {4, 7, 64}) {
            // A buffer has to hold a whole page. Zero gives 512-byte buffers, enough for the three
            // smaller page sizes, while 4096 must be asked for.
            const int16_t buffer_size = page_size > 512 ? page_size : 0;
            // Enough distinct keys for trees of three levels or more at every page size.
            const int keys = page_size <= 64 ? 800 : page_size == 512 ? 5000 : 40000;
            // Operations come to 14000, 35000 or 210000 for 800, 5000 and 40000 keys.
            cases.push_back({page_size, buffers, buffer_size, keys, keys * 5 + 10000,
                             page_size == 4096 ? 1000 : 300, seed++});
        }
    }
    return cases;
}

// Gives names such as page38_buffers4_seed1, built from letters, digits and underscores because
// GoogleTest rejects other characters.
std::string model_case_name(const ::testing::TestParamInfo<ModelCase>& info) {
    return "page" + std::to_string(info.param.page_size) + "_buffers" +
           std::to_string(info.param.buffers) + "_seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ModelTest, ::testing::ValuesIn(model_cases()), model_case_name);

}  // namespace
