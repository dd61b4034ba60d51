// SPDX-License-Identifier: MIT
// Patterns of the directory search: case, wildcards over dots, and the classic "*.*".
#include "platform/kernel/name_match.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class NameMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(NameMatch, FollowsCaseAndWildcardRules) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameMatch,
    testing::Values(MatchCase{"*.EXE", "PROG.EXE", true}, MatchCase{"*.EXE", "prog.exe", true},
                    MatchCase{"*.EXE", "Prog.Exe", true},
                    MatchCase{"*.EXE", "setup.tar.exe", true},  // '*' runs over dots
                    MatchCase{"*.EXE", "prog.exe.bak", false}, MatchCase{"*.EXE", "progexe", false},
                    MatchCase{"*.EXE", ".exe", true},
                    MatchCase{"*.*", "Makefile", true},  // no dot: still every name
                    MatchCase{"*.*", "a.b", true}, MatchCase{"README.*", "README", true},
                    MatchCase{"README.*", "READMEX", false}, MatchCase{"?.EXE", "a.exe", true},
                    MatchCase{"?.EXE", "\xc3\xa9.exe", true},  // one UTF-8 character
                    MatchCase{"??.EXE", "\xc3\xa9.exe", false},
                    MatchCase{"*\xc3\xa9", "caf\xc3\xa9", true},
                    MatchCase{"\xc3\xa9*", "\xc3\x89", false},  // only ASCII letters fold
                    MatchCase{"a*b*c", "aXbYc", true}, MatchCase{"a*b*c", "aXcYb", false},
                    MatchCase{"*/*", "back/slash.exe", true}, MatchCase{"..", "..", true},
                    MatchCase{"", "x", false}));

TEST(NameMatchCost, ManyStarsOnLongNameEndWithoutBlowUp) {
    // No b occurs in the name, so a matcher that goes back over every star would try a huge number
    // of ways to place the a's before giving up, and the test would seem to hang.
    std::string name(4000, 'a');
    EXPECT_FALSE(name_matches("*a*a*a*a*a*a*a*a*a*a*b", name));
    // Without the final b the same name fits, so the refusal above is due to the b alone.
    EXPECT_TRUE(name_matches("*a*a*a*a*a*a*a*a*a*a*", name));
}

}  // namespace
