// SPDX-License-Identifier: MIT
// Keys of program paths: the keys of paths without '<' as they have always been, and no two
// different paths sharing a key, '<' in a name and the separator above all.
#include "scan/index_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string key_of(const std::string& path) {
    std::string key;
    EXPECT_TRUE(index_key_of(path.c_str(), key)) << path;
    return key;
}

struct KeptKey {
    const char* path;
    const char* key;
};

// Entries made before '<' in names had keys of their own are still found under these keys.
TEST(IndexKey, PathWithoutLessThanKeepsItsKey) {
    const KeptKey cases[] = {
        {"C:", "C:"},
        {"C:\\A.EXE", "C:<A.EXE"},
        {"C:\\OS2\\DLL\\X.EXE", "C:<OS2<DLL<X.EXE"},
        {"Z:\\with blank\\a>b/c.EXE", "Z:<with blank<a>b/c.EXE"},
        {"D:\\\xC3\xBC\\%.EXE", "D:<\xC3\xBC<%.EXE"},
    };
    for (const KeptKey& c : cases) {
        EXPECT_EQ(key_of(c.path), c.key) << c.path;
    }
}

TEST(IndexKey, LessThanInNameAndSeparatorGiveDifferentKeys) {
    const std::pair<const char*, const char*> pairs[] = {
        {"C:\\a<b.EXE", "C:\\a\\b.EXE"},
        {"C:\\a\\<b", "C:\\a<\\b"},
        {"C:\\<", "C:\\a\\<"},
        {"C:\\a<<b", "C:\\a\\<b"},
    };
    for (const auto& [one, other] : pairs) {
        EXPECT_NE(key_of(one), key_of(other)) << one << " and " << other;
    }
}

// Every path "C:\" + s, s over {a, <, \} up to 6 long with no empty component and no trailing
// backslash: no two share a key, and each key is as long as its path.
TEST(IndexKey, NoTwoPathsOfSmallAlphabetShareAKey) {
    std::set<std::string> keys;
    size_t paths = 0;
    std::set<std::string> shorter{""};
    for (int length = 1; length <= 6; ++length) {
        std::set<std::string> longer;
        for (const std::string& prefix : shorter) {
            for (const char c : {'a', '<', '\\'}) {
                longer.insert(prefix + c);
            }
        }
        for (const std::string& name : longer) {
            if (name.front() == '\\' || name.back() == '\\' ||
                name.find("\\\\") != std::string::npos) {
                continue;
            }
            const std::string path = "C:\\" + name;
            const std::string key = key_of(path);
            EXPECT_EQ(key.size(), path.size()) << path;
            EXPECT_TRUE(keys.insert(key).second) << path << " shares its key";
            ++paths;
        }
        shorter = std::move(longer);
    }
    EXPECT_EQ(keys.size(), paths);
    EXPECT_GT(paths, 300u);
}

TEST(IndexKey, PathLongerThanAKeyLengthHasNoKey) {
    std::string key = "left over";
    const std::string longest = "C:\\" + std::string(32767 - 3, 'a');
    EXPECT_TRUE(index_key_of(longest.c_str(), key));
    EXPECT_EQ(key.size(), 32767u);
    EXPECT_FALSE(index_key_of((longest + "a").c_str(), key));
    EXPECT_TRUE(key.empty());
}

}  // namespace
