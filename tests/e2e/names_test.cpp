// Names from the disk in a whole run of the program: a name that holds a newline cannot forge a
// line of the report.
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

using NamesTest = FilewardTest;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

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

}  // namespace
}  // namespace e2e
