// SPDX-License-Identifier: MIT
// INI text: what reads back unchanged, what counts as damage, and what cannot be stored.
#include "platform/kernel/ini_text.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(IniText, ValuesKeepBlanksAndEqualsSignsAndSurviveFormatting) {
    IniText ini;
    ASSERT_TRUE(
        parse_ini("; comment\r\n[FILEWARD]\r\nFile= my report=1.txt \r\n\n# x\n"
                  "[other]\nk=v\n[fileward]\nEXT0=EXE\n",
                  ini));
    ASSERT_NE(ini_find(ini, "Fileward", "file"), nullptr);
    EXPECT_EQ(*ini_find(ini, "Fileward", "file"), " my report=1.txt ");
    EXPECT_EQ(*ini_find(ini, "FILEWARD", "EXT0"), "EXE");  // sections of one name merge
    IniText again;
    ASSERT_TRUE(parse_ini(format_ini(ini), again));
    EXPECT_EQ(format_ini(again), format_ini(ini));
    EXPECT_EQ(*ini_find(again, "FILEWARD", "File"), " my report=1.txt ");
}

// Every carriage return at a line's end goes, so what is read is what its formatted text reads
// back as: a value never keeps a last one that a rewrite of the file would drop.
TEST(IniText, CarriageReturnsAtTheLineEndAreAllDropped) {
    IniText ini;
    ASSERT_TRUE(parse_ini("[S]\r\r\nk=v\r\r\nmid=a\rb\r\n", ini));
    EXPECT_EQ(*ini_find(ini, "S", "k"), "v");
    EXPECT_EQ(*ini_find(ini, "S", "mid"), "a\rb");
    IniText again;
    ASSERT_TRUE(parse_ini(format_ini(ini), again));
    EXPECT_EQ(format_ini(again), format_ini(ini));
}

// Entries after a broken section header are skipped too: they belong to no known section. The
// damaged lines are numbered from 1, comments and blank lines counted.
TEST(IniText, DamagedLinesAreSkippedAndTheRestIsRead) {
    struct Case {
        std::string text;
        std::vector<size_t> damaged;
    };
    const Case cases[] = {
        {"Orphan=1\n[S]\nGood=1\n", {1}},
        {"[S]\nGood=1\ngarbage\n", {3}},
        {"[S]\nGood=1\n=novalue\n", {3}},
        {"[S]\nGood=1\n[open\nLost=1\n", {3, 4}},
        {"[S]\nGood=1\n[a]b\nLost=1\n", {3, 4}},
        {std::string("[S]\nGood=1\nx\0y=1\n", 16), {3}},
        {"; note\r\n\n[S]\nGood=1\r\ngarbage\r\n", {5}},
    };
    for (const Case& c : cases) {
        IniText ini;
        std::vector<size_t> damaged;
        EXPECT_FALSE(parse_ini(c.text, ini, &damaged)) << c.text;
        EXPECT_EQ(damaged, c.damaged) << c.text;
        ASSERT_EQ(ini.sections.size(), 1u) << c.text;
        ASSERT_EQ(ini.sections[0].entries.size(), 1u) << c.text;
        EXPECT_EQ(*ini_find(ini, "S", "Good"), "1");
    }
}

TEST(IniText, TextsThatWouldNotReadBackAreInvalid) {
    EXPECT_FALSE(ini_value_valid("two\nlines"));
    EXPECT_FALSE(ini_value_valid("cr\r"));
    EXPECT_TRUE(ini_value_valid(" = [x] ; "));
    for (const char* key : {"", "a=b", "[k", ";k", "#k", "k\n"}) {
        EXPECT_FALSE(ini_key_valid(key)) << key;
    }
    EXPECT_FALSE(ini_section_name_valid("a]b"));
    EXPECT_TRUE(ini_section_name_valid("FILEWARD"));
}

TEST(IniText, RemoveTakesEveryEqualKeyOrTheWholeSection) {
    IniText ini;
    parse_ini("[S]\nk=1\nK=2\nother=3\n[T]\nx=1\n", ini);
    ini_remove(ini, "s", "k");
    EXPECT_EQ(ini_find(ini, "S", "k"), nullptr);
    EXPECT_NE(ini_find(ini, "S", "other"), nullptr);
    ini_remove(ini, "T", "");
    EXPECT_EQ(format_ini(ini), "[S]\nother=3\n");
}

}  // namespace
