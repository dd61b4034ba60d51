// SPDX-License-Identifier: MIT
// Names from the disk in a whole run of the program: a name that holds a newline cannot forge a
// line of the report, and names that held '<' and '\' at the same place keep entries of their own.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

using NamesTest = FilewardTest;

TEST_F(NamesTest, NewlineInFileNameCannotForgeReportLine) {
    write_text(drive_c("evil\nWarning: The CRC has changed for kernel32.EXE"), "evil");
    unattended();
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 0) << result;
    const std::string text = report();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line is whole";
    bool created = false;
    for (const std::string& line : lines_of(text)) {
        EXPECT_NE(line.rfind("Warning: The CRC has changed for kernel32", 0), 0u) << text;
        // The item's own trailing blank, then the report's.
        created =
            created || line ==
                           "CRC entry created for C:\\evil%0AWarning: The CRC has changed for "
                           "kernel32.EXE  ";
    }
    EXPECT_TRUE(created) << text;
}

// Under a key that maps '\' and '<' alike, the second file would find the first one's entry: a
// changed CRC on the re-check, or no entry created on the first scan.
TEST_F(NamesTest, LessThanInNameAndDirectorySeparatorKeepEntriesOfTheirOwn) {
    write_text(drive_c("a<b.EXE"), "the name with '<'");
    std::filesystem::create_directories(drive_c("a"));
    write_text(drive_c("a/b.EXE"), "the file in directory a");
    unattended();
    RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 0) << result;
    std::string text = report();
    EXPECT_TRUE(contains(text, "CRC entry created for C:\\a<b.EXE ")) << text;
    EXPECT_TRUE(contains(text, "CRC entry created for C:\\a\\b.EXE ")) << text;

    result = run(View::headless);
    EXPECT_EQ(result.status, 0) << result;
    text = report();
    EXPECT_FALSE(contains(text, "Warning")) << text;
    EXPECT_FALSE(contains(text, "CRC entry created")) << text;
}

}  // namespace
}  // namespace e2e
