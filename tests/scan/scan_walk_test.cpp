// SPDX-License-Identifier: MIT
// The directory walk through whole scans on drives C: and D: of a temporary tree: the lines of
// every check result over repeated scans, the directory line before each error line, names and
// patterns in their shown form, the walk order, what is never checked or entered, unreadable files
// and directories, the tally of what a scan found, paths longer than a key can be, and a tree
// deeper than any stack would take.
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "platform/kernel/dos.h"
#include "scan/scan_tally.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

using ScanWalk = ScanTest;

Lines thread_lines(const std::string& pattern, int files, const Lines& between = {}) {
    Lines lines{"Thread started for " + pattern};
    lines.insert(lines.end(), between.begin(), between.end());
    lines.push_back("Finished thread for " + pattern + " - " + std::to_string(files) +
                    " files scanned");
    return lines;
}

TEST_F(ScanWalk, LinesOfEveryResultOverRepeatedScans) {
    write_file(drive('C') / "A.EXE", "first");
    write_file(drive('C') / "OS2" / "B.EXE", "second");
    const Lines created{"CRC entry created for C:\\A.EXE ",
                        "CRC entry created for C:\\OS2\\B.EXE "};
    ScanRecord first = scan(false);
    EXPECT_EQ(first.opened, INDEX_OPEN_CREATED);
    EXPECT_EQ(first.status, thread_lines("*.EXE", 2, created));
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(first.closed, INDEX_CLOSE_DONE);

    ScanRecord unchanged = scan(false);
    EXPECT_EQ(unchanged.opened, INDEX_OPEN_DONE);
    EXPECT_EQ(unchanged.status, thread_lines("*.EXE", 2));
    EXPECT_TRUE(unchanged.errors.empty());

    write_file(drive('C') / "OS2" / "B.EXE", "changed");
    for (int again = 0; again < 2; ++again) {
        ScanRecord changed = scan(false);
        EXPECT_EQ(changed.status,
                  thread_lines("*.EXE", 2, {"Warning: The CRC has changed for B.EXE"}));
        EXPECT_EQ(changed.errors, (Lines{"C:\\OS2", "Warning: The CRC has changed for B.EXE"}));
    }
    const std::string replaced = "Warning: The CRC has changed for B.EXE  - CRC replaced";
    ScanRecord replacing = scan(true);
    EXPECT_EQ(replacing.status, thread_lines("*.EXE", 2, {replaced}));
    EXPECT_EQ(replacing.errors, (Lines{"C:\\OS2", replaced}));
    EXPECT_EQ(scan(true).status, thread_lines("*.EXE", 2));
}

// Each error line follows its directory, also for two errors in one directory and in the root.
TEST_F(ScanWalk, DirectoryLinePrecedesEveryErrorLine) {
    write_file(drive('C') / "R.EXE", "r");
    write_file(drive('C') / "SUB" / "X.EXE", "x");
    write_file(drive('C') / "SUB" / "Y.EXE", "y");
    scan(false);
    write_file(drive('C') / "R.EXE", "r2");
    write_file(drive('C') / "SUB" / "X.EXE", "x2");
    write_file(drive('C') / "SUB" / "Y.EXE", "y2");
    const ScanRecord changed = scan(false);
    ASSERT_EQ(changed.errors.size(), 6u);
    for (size_t i = 0; i < 6; i += 2) {
        const std::string& line = changed.errors[i + 1];
        const std::string name = line.substr(line.rfind(' ') + 1);
        EXPECT_EQ(changed.errors[i], name == "R.EXE" ? "C:" : "C:\\SUB") << name;
        EXPECT_EQ(line, "Warning: The CRC has changed for " + name);
    }
}

// A name is raw bytes from the disk: in every line it takes its shown form, so a newline or a
// '%' in a directory, a file name or the typed extension never splits or forges a line.
TEST_F(ScanWalk, NamesDirectoriesAndPatternsAreShownSafelyInEveryLine) {
    const fs::path file = drive('C') / "new\nline" / "100%\x1B.EXE";
    write_file(file, "first");
    EXPECT_EQ(scan(false).status,
              thread_lines("*.EXE", 1, {"CRC entry created for C:\\new%0Aline\\100%25%1B.EXE "}));
    write_file(file, "changed");
    EXPECT_EQ(scan(false).errors,
              (Lines{"C:\\new%0Aline", "Warning: The CRC has changed for 100%25%1B.EXE"}));
    set_extensions({"D\nL"});
    EXPECT_EQ(scan(false).status, thread_lines("*.D%0AL", 0));
}

// The order of the search, one level at a time, as a reference: each directory's matching files,
// then each subdirectory completely.
void reference_walk(const std::string& dir, const std::string& pattern, Lines& paths) {
    FILEFINDBUF found;
    HDIR search = HDIR_CREATE;
    USHORT count = 1;
    if (DosFindFirst((dir + "\\" + pattern).c_str(), &search, 0, &found, sizeof found, &count) ==
        NO_ERROR) {
        do {
            paths.push_back("CRC entry created for " + dir + "\\" + found.name + " ");
            count = 1;
        } while (DosFindNext(search, &found, sizeof found, &count) == NO_ERROR);
        DosFindClose(search);
    }
    count = 1;
    if (DosFindFirst((dir + "\\*.*").c_str(), &search, FILE_DIRECTORY, &found, sizeof found,
                     &count) != NO_ERROR) {
        return;
    }
    do {
        if (found.attributes == FILE_DIRECTORY) {
            reference_walk(dir + "\\" + found.name, pattern, paths);
        }
        count = 1;
    } while (DosFindNext(search, &found, sizeof found, &count) == NO_ERROR);
    DosFindClose(search);
}

TEST_F(ScanWalk, FilesOfDirectoryFirstThenEachSubdirectoryWholeOnEveryDrive) {
    for (const char* dir : {"", "a", "a/a1", "a/a2", "a/a1/deep", "b", "c", "c/c1"}) {
        for (const char* name : {"1.exe", "2.EXE", "3.dll"}) {
            write_file(drive('C') / dir / name, std::string(dir) + name);
        }
    }
    write_file(drive('D') / "d" / "4.exe", "d");
    write_file(drive('D') / "5.exe", "d5");
    set_drives("CD");
    Lines expected;
    reference_walk("C:", "*.EXE", expected);
    reference_walk("D:", "*.EXE", expected);
    ASSERT_EQ(expected.size(), 18u);
    EXPECT_EQ(scan(false).status, thread_lines("*.EXE", 18, expected));
}

// Links, pipes and hidden names are left out; a directory is entered whatever its permission
// bits; with the Hidden option names beginning with '.' are checked and entered too.
TEST_F(ScanWalk, LinkedSpecialAndHiddenFilesAreLeftOutAndEveryDirectoryIsEntered) {
    const fs::path c = drive('C');
    write_file(c / "plain.exe", "checked");
    write_file(c / ".hidden.exe", "hidden file");
    write_file(c / ".dotdir" / "in_dot.exe", "dot directory");
    write_file(c / "target" / "real.exe", "the link's target");
    fs::create_symlink(c / "plain.exe", c / "link.exe");
    fs::create_directory_symlink(c / "target", c / "linkdir");
    ASSERT_EQ(mkfifo((c / "pipe.exe").c_str(), 0600), 0);
    write_file(c / "readonly" / "in_readonly.exe", "read-only directory");
    fs::permissions(c / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    const ScanRecord record = scan(false);
    const std::string plain = "CRC entry created for C:\\plain.exe ";
    const std::string readonly = "CRC entry created for C:\\readonly\\in_readonly.exe ";
    const std::string real = "CRC entry created for C:\\target\\real.exe ";
    Lines walked{plain, readonly, real};
    std::sort(walked.begin(), walked.end());
    Lines status(record.status.begin() + 1, record.status.end() - 1);
    std::sort(status.begin(), status.end());
    EXPECT_EQ(status, walked);
    EXPECT_TRUE(record.errors.empty());

    set_hidden(true);
    Lines hidden(scan(false).status);
    hidden = Lines(hidden.begin() + 1, hidden.end() - 1);
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, (Lines{"CRC entry created for C:\\.dotdir\\in_dot.exe ",
                             "CRC entry created for C:\\.hidden.exe "}));
}

TEST_F(ScanWalk, UnreadableFileIsCountedAndReportedWithItsDirectory) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root can read every file";
    }
    write_file(drive('C') / "locked" / "L.EXE", "no access");
    fs::permissions(drive('C') / "locked" / "L.EXE", fs::perms::none);
    const ScanRecord record = scan(false);
    EXPECT_EQ(record.status, thread_lines("*.EXE", 1, {"Unable to open file L.EXE"}));
    EXPECT_EQ(record.errors, (Lines{"C:\\locked", "Unable to open file L.EXE"}));
}

// A directory that cannot be searched is a failure of the scan: listed once, after its own line,
// and counted once, however many threads meet it.
TEST_F(ScanWalk, UnreadableDirectoryIsListedAndCountedOnceForAllThreads) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root can read every directory";
    }
    write_file(drive('C') / "locked" / "L.EXE", "behind a locked door");
    write_file(drive('C') / "open" / "O.EXE", "open");
    // Writable, so it is a plain directory that the walk enters, but it cannot be searched.
    fs::permissions(drive('C') / "locked", fs::perms::owner_write);
    set_extensions({"EXE", "DLL"});
    const ScanRecord record = scan(false);
    EXPECT_EQ(record.errors, (Lines{"C:\\locked", "ERROR: Could not search this directory"}));
    EXPECT_EQ(scan_tally.failures, 1);
    EXPECT_EQ(scan_tally.checked, 1);
}

// The tally of each scan: files checked, entered and changed, and the failures: an entry that
// cannot be written and a drive whose directory is gone (listed, the other drives scanned).
TEST_F(ScanWalk, TallyCountsWhatEachScanFound) {
    write_file(drive('C') / "A.EXE", "a");
    write_file(drive('C') / "B.EXE", "b");
    fs::path deep = drive('C');
    for (int level = 0; level < 300; ++level) {
        deep /= "d";
    }
    write_file(deep / "DEEP.EXE", "its path is too long a key");
    fs::create_directories(drive('D'));
    set_drives("CD");
    scan(false);
    EXPECT_EQ(scan_tally.checked, 2) << "the path too long for the index is not read";
    EXPECT_EQ(scan_tally.created, 2);
    EXPECT_EQ(scan_tally.changed, 0);
    EXPECT_EQ(scan_tally.failures, 1) << "the path too long for the index";
    EXPECT_EQ(scan_tally.bytes, 2) << "\"a\" and \"b\"";

    write_file(drive('C') / "B.EXE", "b changed");
    fs::remove_all(drive('C') / "d");
    fs::remove_all(drive('D'));
    const ScanRecord record = scan(false);
    EXPECT_EQ(scan_tally.checked, 2);
    EXPECT_EQ(scan_tally.created, 0);
    EXPECT_EQ(scan_tally.changed, 1);
    EXPECT_EQ(scan_tally.failures, 1) << "drive D:";
    EXPECT_EQ(scan_tally.bytes, 10) << "the count of the scan before is reset";
    EXPECT_EQ(record.errors.front(), "ERROR: Drive D: is not available");
    EXPECT_EQ(record.status, thread_lines("*.EXE", 2, {"Warning: The CRC has changed for B.EXE"}));
}

// Paths are never cut: the longest one the system promises gets its entry; one far longer (1,000
// levels deep, more than any page can take as a key, and more than the kernel resolves in one
// call) is walked without overflowing the thread's stack and ends in its own error line, with its
// whole directory.
TEST_F(ScanWalk, LongPathsAreWholeAndDeepestTreeIsWalked) {
    fs::path longest = drive('D');
    std::string longest_path = "D:";
    for (int level = 0; level < 4; ++level) {
        longest /= std::string(50, 'p');
        longest_path += "\\" + std::string(50, 'p');
    }
    const std::string long_name = std::string(259 - longest_path.size() - 1 - 4, 'n') + ".EXE";
    longest_path += "\\" + long_name;
    ASSERT_EQ(longest_path.size(), 259u);
    write_file(longest / long_name, "long");
    fs::path deep = drive('C');
    std::string deep_dir = "C:";
    for (int level = 0; level < 1000; ++level) {
        deep /= "d";
        deep_dir += "\\d";
    }
    write_file(deep / "DEEP.EXE", "deep");
    set_drives("DC");
    const ScanRecord record = scan(false);
    const std::string insert_error = "ERROR: The name is too long for the index: DEEP.EXE";
    EXPECT_EQ(
        record.status,
        thread_lines("*.EXE", 2, {"CRC entry created for " + longest_path + " ", insert_error}));
    EXPECT_EQ(record.errors, (Lines{deep_dir, insert_error}));
}

}  // namespace
}  // namespace scan_test
