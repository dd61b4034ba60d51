// SPDX-License-Identifier: MIT
// The shown form of names: what is kept as it is, and every byte that could break, forge or
// reorder a line shown as %XX.
#include "scan/shown_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// Runs shown_name and bytes_of_shown_name against one table in both directions: each row's bytes
// must give its shown text, and that text must give the same bytes back. A new row is therefore
// checked as a pair, and its two strings must be exact inverses. Two plain tests cover the rest:
// the 256 single byte values, and texts that must be refused with the output left alone.
struct ShownCase {
    const char* what;
    // A std::string, so that a row can hold a NUL: that row passes its length, 3, because a bare
    // literal would end after the a.
    std::string bytes;
    std::string shown;
};

// A hex escape takes in every hex digit after it, so literals are split where the next letter is
// one: \x9F before e, \xFF before b. Several rows pin a boundary from both sides: C2 9F is escaped
// but C2 A0 kept, E2 80 AA escaped but E2 80 A9 kept.
const ShownCase shown_cases[] = {
    {"plain ASCII", "KERNEL32.EXE", "KERNEL32.EXE"},
    {"empty", "", ""},
    {"UTF-8 letters",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.EXE",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.EXE"},
    {"newline forging a line", "evil\nWarning: x", "evil%0AWarning: x"},
    {"carriage return", "a\rb", "a%0Db"},
    {"tab", "a\tb", "a%09b"},
    {"NUL", std::string("a\0b", 3), "a%00b"},
    {"first and last C0 control", "\x01\x1F", "%01%1F"},
    {"DEL", "a\x7F", "a%7F"},
    {"C1 control NEL", "a\xC2\x85z", "a%C2%85z"},
    {"first and last C1 control", "\xC2\x80\xC2\x9F", "%C2%80%C2%9F"},
    {"first letter after C1", "\xC2\xA0", "\xC2\xA0"},
    {"right-to-left override", "gpj\xE2\x80\xAE.EXE", "gpj%E2%80%AE.EXE"},
    {"bidi embedding and isolates", "\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9",
     "%E2%80%AA%E2%81%A6%E2%81%A9"},
    {"neighbours of the bidi controls", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    {"lone 0xFF",
     "a\xFF"
     "b",
     "a%FFb"},
    {"stray continuation byte", "\x80", "%80"},
    {"truncated sequence", "a\xE2\x82", "a%E2%82"},
    {"truncated sequence before ASCII", "\xE2\x82z", "%E2%82z"},
    {"overlong slash", "\xC0\xAF", "%C0%AF"},
    {"overlong three bytes", "\xE0\x80\xAF", "%E0%80%AF"},
    {"surrogate", "\xED\xA0\x80", "%ED%A0%80"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "%F4%90%80%80"},
    {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"percent sign", "100%.EXE", "100%25.EXE"},
    {"shown form taken as a name again", "%0A", "%250A"},
    {"backslash kept", "C:\\dir\\a.EXE", "C:\\dir\\a.EXE"},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const ShownCase& shown_case, std::ostream* out) {
    *out << shown_case.what;
}

class ShownName : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownName, ControlsPercentAndInvalidBytesAsHexEverythingElseKept) {
    EXPECT_EQ(shown_name(GetParam().bytes), GetParam().shown);
}

TEST_P(ShownName, ReadsBackToTheSameBytes) {
    // Filled beforehand, so that the empty row fails if the call returns true without assigning.
    std::string bytes = "unchanged";
    ASSERT_TRUE(bytes_of_shown_name(GetParam().shown, &bytes));
    EXPECT_EQ(bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ShownName, testing::ValuesIn(shown_cases),
                         [](const testing::TestParamInfo<ShownCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what)) {
                                 // Test names may hold only letters, digits and underscores, and
                                 // must be unique: two rows differing only in punctuation would
                                 // collide. The cast keeps a negative char out of isalnum.
                                 name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c
                                                                                            : '_');
                             }
                             return name;
                         });

// Every byte value alone: the shown form is one line of printable ASCII, or the byte itself.
TEST(ShownNameBytes, NoSingleByteSurvivesThatIsNotPrintableAscii) {
    for (int value = 0; value < 256; ++value) {
        // Built with a count of 1, so that value 0 is a one-byte string and not an empty one.
        const std::string shown = shown_name(std::string(1, static_cast<char>(value)));
        const bool kept = value >= 0x20 && value < 0x7F && value != '%';
        // A kept byte such as A stays 1 long; 0x0A becomes %0A, 3 long. Values from 0x80 up are
        // never valid UTF-8 alone.
        EXPECT_EQ(shown.size(), kept ? 1u : 3u) << value;
        for (const char c : shown) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << value;
        }
    }
}

// A text with a '%' that no shown form has is not read as one.
TEST(ShownNameBytes, ATextThatIsNoShownFormIsRefused) {
    // In turn: no digit after the percent sign, one digit only, a lower-case digit, a letter that
    // is no hex digit, and a second percent sign in a digit's place.
    for (const char* text : {"100%", "a%4", "%0a", "%G0", "%%41"}) {
        std::string bytes = "unchanged";
        EXPECT_FALSE(bytes_of_shown_name(text, &bytes)) << text;
        EXPECT_EQ(bytes, "unchanged") << text;
    }
}

}  // namespace
