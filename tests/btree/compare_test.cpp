// SPDX-License-Identifier: MIT
// The default key comparison: case folding of A to Z only, shorter keys first.
#include <gtest/gtest.h>

#include <string>

#include "btree/btree.h"

namespace {

// Runs a table of key pairs through bt_compare_keys in both orders, where swapping the keys must
// negate the exact -1, 0 or 1, then checks that a trailing zero byte counts as part of a key.
struct CompareCase {
    std::string a, b;
    int expected;
};

int compare(const std::string& a, const std::string& b) {
    return bt_compare_keys(a.data(), static_cast<int16_t>(a.size()), b.data(),
                           static_cast<int16_t>(b.size()));
}

TEST(CompareKeys, FoldsOnlyAtoZAndPutsShorterKeysFirst) {
    // "_" (0x5F) lies between "Z" (0x5A) and "a" (0x61), so its rows hold only if letters fold to
    // lower case. The 0xE9 and 0x80 rows need bytes compared as unsigned, and "b" after "abc"
    // shows that length decides only after a common prefix.
    const CompareCase cases[] = {
        {"", "", 0},           {"", "a", -1},
        {"a", "", 1},          {"ABC", "abc", 0},
        {"abc", "ABC", 0},     {"abc", "abcd", -1},
        {"abcd", "abc", 1},    {"_", "A", -1},
        {"_", "a", -1},        {"Z", "_", 1},
        {"\xE9", "a", 1},      {"[", "a", -1},
        {"a\x80", "A\x7F", 1}, {"PATH\\X.EXE", "path\\x.exe", 0},
        {"b", "abc", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(compare(c.b, c.a), -c.expected) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

TEST(CompareKeys, KeysOfDifferentLengthsNeverCompareEqual) {
    // The explicit length 2 keeps the zero byte; without it the string would end at "a", which
    // folds equal to "A".
    EXPECT_NE(compare("A", std::string("a\0", 2)), 0);
    EXPECT_NE(compare(std::string("ab\0", 3), "AB"), 0);
}

}  // namespace
