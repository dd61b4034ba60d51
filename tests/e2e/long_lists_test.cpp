// SPDX-License-Identifier: MIT
// A scan whose status list grows past what a 16-bit list index reaches: the built program,
// headless, makes a first scan of 40,000 files and its report holds every line of it.
#include <filesystem>
#include <string>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

using LongListsTest = FilewardTest;

constexpr int file_count = 40000;
constexpr int directory_count = 100;

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(LongListsTest, FirstScanOfFortyThousandFilesReportsEveryLine) {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "a list test, not a thread test: 40,000 files take the ThreadSanitizer build "
                    "past the guard";
#endif
    // Drive C holds only the scan's own files, so every *.EXE is one of them.
    std::filesystem::remove(drive_c("A.EXE"));
    std::filesystem::remove_all(drive_c("sub"));
    for (int d = 0; d < directory_count; ++d) {
        std::filesystem::create_directories(drive_c("d" + std::to_string(d)));
    }
    for (int i = 0; i < file_count; ++i) {
        write_text(
            drive_c("d" + std::to_string(i % directory_count) + "/F" + std::to_string(i) + ".EXE"),
            std::to_string(i));
    }
    unattended();

    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 0) << result;
    const std::string lines = report();
    EXPECT_EQ(count_of(lines, "CRC entry created for C:\\"), static_cast<size_t>(file_count));
    EXPECT_TRUE(contains(lines, "CRC entry created for C:\\d99\\F39999.EXE ")) << "the last file";
    const size_t last_created = lines.rfind("CRC entry created");
    const size_t finished = lines.find("Finished thread for *.EXE - 40000 files scanned");
    const size_t ended = lines.find("Scan ended at");
    ASSERT_NE(finished, std::string::npos) << "the thread's finish line is in the report";
    ASSERT_NE(ended, std::string::npos) << "the scan's end line is in the report";
    EXPECT_LT(last_created, finished);
    EXPECT_LT(finished, ended);
    EXPECT_EQ(lines.find(" \n", ended), lines.size() - 2) << "the end line is the report's last";
}

}  // namespace
}  // namespace e2e
