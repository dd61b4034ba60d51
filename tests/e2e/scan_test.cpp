// SPDX-License-Identifier: MIT
// Unattended scans of the program, headless and in the Qt window: a first scan, an unchanged
// re-check, a changed file with Replace off and on, each with its exit status, report and index;
// the headless runs that end after their scan or have nothing to do; and a scan killed while it
// writes the index.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

class ScanTest : public ViewTest {
  protected:
    // A run that ends with status: headless, its standard error is then empty as well (a status
    // of 0 prints nothing, and a changed file only the status line).
    std::string scan_with_status(int status) {
        const RunResult result = run(GetParam());
        EXPECT_EQ(result.status, status) << result;
        if (GetParam() == View::headless && status == 0) {
            EXPECT_EQ(result.standard_error, "");
        }
        if (status == 4) {
            EXPECT_TRUE(contains(result.standard_error, "fileward: 1 changed file found"))
                << result;
        }
        return report();
    }
};

TEST_P(ScanTest, FirstScanRecheckAndChangedFileWithReplaceOffAndOn) {
    unattended();
    std::string lines = scan_with_status(0);
    EXPECT_TRUE(contains(lines, "A new B+Tree was created")) << lines;
    // The item's own trailing blank, then the blank the report puts after every item.
    EXPECT_TRUE(contains(lines, "CRC entry created for C:\\A.EXE  \n")) << lines;
    EXPECT_TRUE(contains(lines, "CRC entry created for C:\\sub\\B.DLL  \n")) << lines;
    EXPECT_TRUE(contains(lines, "Finished thread for *.SYS - 0 files scanned")) << lines;
    const IndexContents first = read_index(index_path());
    ASSERT_TRUE(first.sound) << first.problem;
    ASSERT_EQ(first.entries.size(), 2u);
    ASSERT_TRUE(first.entries.contains("C:\\A.EXE"));
    ASSERT_TRUE(first.entries.contains("C:\\sub\\B.DLL"));

    lines = scan_with_status(0);
    EXPECT_FALSE(contains(lines, "B+Tree")) << lines;
    EXPECT_FALSE(contains(lines, "CRC entry created")) << lines;
    EXPECT_FALSE(contains(lines, "Warning")) << lines;

    write_text(drive_c("A.EXE"), "changed");
    for (int scan = 0; scan < 2; ++scan) {  // Replace off: the index keeps the old value
        lines = scan_with_status(4);
        EXPECT_TRUE(contains(lines, " C: \nWarning: The CRC has changed for A.EXE \n")) << lines;
        EXPECT_EQ(read_index(index_path()).entries, first.entries);
    }

    store("Replace", "1");
    lines = scan_with_status(4);
    EXPECT_TRUE(contains(lines, "Warning: The CRC has changed for A.EXE  - CRC replaced")) << lines;
    const IndexContents replaced = read_index(index_path());
    ASSERT_TRUE(replaced.sound) << replaced.problem;
    EXPECT_NE(replaced.entries.at("C:\\A.EXE"), first.entries.at("C:\\A.EXE"));
    EXPECT_EQ(replaced.entries.at("C:\\sub\\B.DLL"), first.entries.at("C:\\sub\\B.DLL"));

    lines = scan_with_status(0);
    EXPECT_FALSE(contains(lines, "Warning")) << lines;
}

INSTANTIATE_TEST_SUITE_P(Views, ScanTest, every_view(), view_case_name);

using HeadlessScanTest = FilewardTest;

TEST_F(HeadlessScanTest, StartWithoutEndOrTimerEndsAfterItsScan) {
    store("Start", "1");
    store("Report", "1");
    const RunResult result = run(View::headless);  // a hang fails at the guard
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_TRUE(contains(report(), "CRC entry created for C:\\A.EXE ")) << report();
}

TEST_F(HeadlessScanTest, NothingToDoWithoutStartOrTimerSaysSoAndEnds) {
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 2) << result;
    EXPECT_TRUE(contains(result.standard_error,
                         "fileward: there is no display, and neither the "
                         "Start option nor the timer is on"))
        << result;
    EXPECT_FALSE(std::filesystem::exists(index_path())) << "nothing was scanned";
}

// A scan killed while it writes index pages leaves pages newer than the header on disk, in its
// work copy. The next run starts from the last finished scan's index: no file of that scan is
// reported as new, a file changed before the killed scan is still reported as changed, the files
// the killed scan entered are new again, and the index afterwards is sound.
TEST_F(HeadlessScanTest, ScanKilledWhileWritingLosesNoBaseline) {
    auto make_files = [&](const char* prefix, int count) {
        for (int i = 0; i < count; ++i) {
            write_text(
                drive_c("d" + std::to_string(i % 40) + "/" + prefix + std::to_string(i) + ".EXE"),
                prefix + std::to_string(i));
        }
    };
    for (int d = 0; d < 40; ++d) {
        std::filesystem::create_directories(drive_c("d" + std::to_string(d)));
    }
    make_files("old", 3000);
    unattended();
    ASSERT_EQ(run(View::headless).status, 0);
    const auto finished_size = std::filesystem::file_size(index_path());

    write_text(drive_c("A.EXE"), "changed before the killed scan");
    make_files("new", 3000);
    {
        const auto program = start(View::headless);
        // Kill it once the scan's work copy of the index has grown: new pages are on disk, the
        // header is not, and the baseline is still the last finished scan's.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
        std::error_code ignored;
        while (std::filesystem::file_size(index_path() + ".work", ignored) <= finished_size &&
               std::chrono::steady_clock::now() < deadline && !program->ended()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        program->send(SIGKILL);
        program->finish();
    }

    const RunResult after = run(View::headless);
    EXPECT_EQ(after.status, 4) << after;
    const std::string lines = report();
    EXPECT_FALSE(contains(lines, "CRC entry created for C:\\d0\\old")) << lines;
    EXPECT_FALSE(contains(lines, "CRC entry created for C:\\A.EXE")) << lines;
    EXPECT_TRUE(contains(lines, "Warning: The CRC has changed for A.EXE")) << lines;
    EXPECT_TRUE(contains(lines, "CRC entry created for C:\\d0\\new0.EXE "))
        << "the killed scan's entries are not the baseline, so they are new again";
    const IndexContents index = read_index(index_path());
    EXPECT_TRUE(index.sound) << index.problem;
    EXPECT_EQ(index.entries.size(), 6002u) << "every file of drive C has its entry";
}

}  // namespace
}  // namespace e2e
