// SPDX-License-Identifier: MIT
// The scan threads: one per extension over every selected drive, their start and finish lines,
// exactly one UM_THREAD_STARTED and one UM_THREAD_ENDED each, the status line count in step with
// the status list, Cancel in the middle of files being read, and an empty extension list.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "scan_fixture.h"

namespace scan_test {
namespace {

using ScanThreads = ScanTest;

int count_of(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST_F(ScanThreads, OneThreadPerExtensionWalksEveryDriveAndReportsOnce) {
    const std::map<std::string, int> files{{"EXE", 3}, {"DLL", 2}, {"SYS", 1}};
    int n = 0;
    for (const auto& [extension, count] : files) {
        for (int i = 0; i < count; ++i) {
            const char letter = i % 2 == 0 ? 'C' : 'D';
            write_file(drive(letter) / ("dir" + std::to_string(i)) /
                           ("f" + std::to_string(n++) + "." + extension),
                       extension + std::to_string(i));
        }
    }
    set_drives("CD");
    set_extensions({"EXE", "DLL", "SYS"});
    const ScanRecord record = scan(false);
    EXPECT_EQ(record.dialog.launched, 3);
    // Every thread's start comes before its own end; counts agree.
    EXPECT_EQ(count_of(record.dialog.messages, "started"), 3);
    EXPECT_EQ(count_of(record.dialog.messages, "ended"), 3);
    for (const auto& [extension, count] : files) {
        const std::string pattern = "*." + extension;
        const auto start =
            std::find(record.status.begin(), record.status.end(), "Thread started for " + pattern);
        const auto finish = std::find(
            record.status.begin(), record.status.end(),
            "Finished thread for " + pattern + " - " + std::to_string(count) + " files scanned");
        ASSERT_NE(start, record.status.end()) << pattern;
        ASSERT_NE(finish, record.status.end()) << pattern;
        EXPECT_LT(start, finish);
    }
    EXPECT_EQ(record.status.size(), 6u + 6u);
    EXPECT_EQ(status_line_count.load(), static_cast<int64_t>(record.status.size()));
    EXPECT_TRUE(view_.alarms().empty());
}

// Waits until each of the host files is open in this process (a scan thread reading it).
bool wait_until_open(const std::vector<fs::path>& files) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        size_t open = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            const fs::path target = fs::read_symlink(entry.path(), ignored);
            open += std::count(files.begin(), files.end(), target);
        }
        if (open == files.size()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Cancel while every thread reads a file far too large to finish: no such file is counted or
// reported, nothing after it is walked, and each thread still posts its finish line and ends once.
TEST_F(ScanThreads, CancelDuringReadsDropsInterruptedFilesAndEveryThreadStillEnds) {
    std::vector<fs::path> big;
    for (const char* extension : {"EXE", "DLL", "SYS"}) {
        write_file(drive('C') / (std::string("a.") + extension), "small");
        big.push_back(drive('C') / "big" / (std::string("big.") + extension));
        write_file(big.back(), "");
        fs::resize_file(big.back(), uint64_t{64} << 30);  // sparse: 64 GiB of zeros
        // Below the big file's directory, so walked after it.
        write_file(drive('C') / "big" / "after" / (std::string("after.") + extension),
                   "never seen");
    }
    set_extensions({"EXE", "DLL", "SYS"});
    const ScanRecord record = scan(false, [&] {
        ASSERT_TRUE(wait_until_open(big));
        scan_active = 0;
    });
    ASSERT_EQ(record.dialog.launched, 3);
    EXPECT_EQ(record.dialog.messages.size(), 6u);
    EXPECT_EQ(count_of(record.dialog.messages, "started"), 3);
    EXPECT_EQ(count_of(record.dialog.messages, "ended"), 3);
    for (const char* extension : {"EXE", "DLL", "SYS"}) {
        const std::string pattern = std::string("*.") + extension;
        EXPECT_EQ(count_of(record.status, "Finished thread for " + pattern + " - 1 files scanned"),
                  1)
            << pattern;
        EXPECT_EQ(
            count_of(record.status, std::string("CRC entry created for C:\\a.") + extension + " "),
            1);
    }
    EXPECT_EQ(record.status.size(), 9u);
    EXPECT_TRUE(record.errors.empty());
}

TEST_F(ScanThreads, EmptyExtensionListLaunchesNoThread) {
    write_file(drive('C') / "A.EXE", "a");
    set_extensions({});
    const ScanRecord record = scan(false);
    EXPECT_EQ(record.dialog.launched, 0);
    EXPECT_TRUE(record.dialog.messages.empty());
    EXPECT_TRUE(record.status.empty());
}

}  // namespace
}  // namespace scan_test
