// SPDX-License-Identifier: MIT
// The directory search on temporary trees: which entries attribute 0 and FILE_DIRECTORY return,
// the attributes given, patterns that try to reach outside, host names with a backslash, and the
// life of search handles.
#include "platform/kernel/find.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/kernel/host_path.h"
#include "tests/platform/kernel/scoped_env.h"
#include "tests/support/proc_mount.h"

namespace {

// Every name and attribute a search returns, one entry per call as the walk asks.
std::map<std::string, USHORT> search_all(const std::string& spec, USHORT attribute,
                                         APIRET* first_result = nullptr) {
    std::map<std::string, USHORT> found;
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF record{};
    USHORT count = 1;
    APIRET result = DosFindFirst(spec.c_str(), &dir, attribute, &record, sizeof record, &count);
    if (first_result != nullptr) {
        *first_result = result;
    }
    if (result != NO_ERROR) {
        // A search that failed to begin leaves HDIR_CREATE in dir, so there is no handle to close.
        EXPECT_EQ(dir, HDIR_CREATE);
        return found;
    }
    do {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(record.name_length, std::string(record.name).size());
        found[record.name] = record.attributes;
        // The count goes in as the number of records wanted and comes back as the number returned,
        // so it is set again before the next call. The call that ends the walk leaves 0, checked
        // below.
        count = 1;
    } while (DosFindNext(dir, &record, sizeof record, &count) == NO_ERROR);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(DosFindClose(dir), NO_ERROR);
    return found;
}

// DosFindFirst and DosFindNext with room for one record.
APIRET find_first_one(const char* spec, HDIR& dir, FILEFINDBUF& record) {
    USHORT count = 1;
    return DosFindFirst(spec, &dir, FILE_NORMAL, &record, sizeof record, &count);
}
APIRET find_next_one(HDIR dir, FILEFINDBUF& record) {
    USHORT count = 1;
    return DosFindNext(dir, &record, sizeof record, &count);
}

// A directory (drive D:) with one entry of every kind the walk must tell apart.
class FindTest : public testing::Test {
  protected:
    void SetUp() override {
        root = env.tree().file("d");
        std::filesystem::create_directories(root + "/sub/deeper");
        std::filesystem::create_directories(root + "/dir.exe");
        // A backslash is an ordinary character in a Linux name, so back\slash.exe is one file in
        // the root. Each text holds the file's own name, so that a test can tell which file it
        // opened.
        for (const char* name : {"A.EXE", "b.exe", "c.Exe", "readonly.exe", ".hidden.exe",
                                 "notes.txt", "back\\slash.exe", "sub/inner.exe"}) {
            write_text(root + "/" + name, std::string("content of ") + name);
        }
        chmod((root + "/readonly.exe").c_str(), 0444);
        // Both links lead to the same directory, but link.exe also fits *.EXE, as do dir.exe,
        // pipe.exe and .hidden.exe. When such a name is missing from a result, its kind is the
        // reason and not the pattern.
        std::filesystem::create_directory_symlink(root + "/sub", root + "/link.exe");
        std::filesystem::create_directory_symlink(root + "/sub", root + "/linkdir");
        mkfifo((root + "/pipe.exe").c_str(), 0600);
        env.map_drives("D=" + root);
    }

    TestEnvironment env;
    std::string root;
};

// The read-only file comes back although attribute 0 did not ask for FILE_READONLY: that bit is
// reported, not filtered on. The host name back\slash.exe is returned with '/' in place of its
// backslash.
TEST_F(FindTest, AttributeZeroReturnsOnlyVisibleRegularFilesOfAnyCase) {
    std::map<std::string, USHORT> expected = {{"A.EXE", FILE_NORMAL},
                                              {"b.exe", FILE_NORMAL},
                                              {"c.Exe", FILE_NORMAL},
                                              {"readonly.exe", FILE_READONLY},
                                              {"back/slash.exe", FILE_NORMAL}};
    EXPECT_EQ(search_all("D:\\*.EXE", FILE_NORMAL), expected);
}

// The attribute adds directories to the files and does not replace them. The exact map also shows
// that sub/inner.exe, "." and ".." stay out.
TEST_F(FindTest, DirectoryAttributeAddsDirectoriesButNeverFollowsLinks) {
    std::map<std::string, USHORT> expected = {
        {"A.EXE", FILE_NORMAL},          {"b.exe", FILE_NORMAL},
        {"c.Exe", FILE_NORMAL},          {"readonly.exe", FILE_READONLY},
        {"back/slash.exe", FILE_NORMAL}, {"notes.txt", FILE_NORMAL},
        {"dir.exe", FILE_DIRECTORY},     {"sub", FILE_DIRECTORY}};
    EXPECT_EQ(search_all("D:\\*.*", FILE_DIRECTORY), expected);
}

TEST_F(FindTest, LinksPipesAndDotNamesCarrySystemOrHidden) {
    std::map<std::string, USHORT> all =
        search_all("D:\\*", FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM);
    EXPECT_EQ(all.at("link.exe"), FILE_SYSTEM);
    EXPECT_EQ(all.at("linkdir"), FILE_SYSTEM);
    EXPECT_EQ(all.at("pipe.exe"), FILE_SYSTEM);
    EXPECT_EQ(all.at(".hidden.exe"), FILE_HIDDEN);
    EXPECT_FALSE(all.contains(".") || all.contains(".."));
}

TEST_F(FindTest, PatternsCannotReachOutsideTheirDirectory) {
    for (const char* pattern : {"..", "../*", "../*.EXE", "*/../*", "../sub/*"}) {
        EXPECT_TRUE(search_all(std::string("D:\\sub\\") + pattern, FILE_DIRECTORY).empty())
            << pattern;
    }
    APIRET result = NO_ERROR;
    EXPECT_TRUE(search_all("D:\\sub\\..\\*.EXE", FILE_NORMAL, &result).empty());
    EXPECT_EQ(result, ERROR_PATH_NOT_FOUND);
}

TEST_F(FindTest, BackslashNameIsFoundWholeAndOpensThroughItsTranslatedPath) {
    std::map<std::string, USHORT> found = search_all("D:\\back*", FILE_NORMAL);
    ASSERT_EQ(found.size(), 1u);
    std::string program_path = "D:\\" + found.begin()->first;
    std::string host;
    // host_path_of has to turn the returned '/' back into the backslash of the host name; the text
    // read below proves that the right file was reached.
    ASSERT_EQ(host_path_of(program_path.c_str(), &host), NO_ERROR);
    EXPECT_EQ(read_text(host), "content of back\\slash.exe");
    EXPECT_TRUE(search_all("D:\\slash.exe", FILE_NORMAL).empty());  // never split at '\'
}

TEST_F(FindTest, SymbolicLinkBelowRootIsNotSearchedThrough) {
    APIRET result = NO_ERROR;
    EXPECT_TRUE(search_all("D:\\linkdir\\*", FILE_NORMAL, &result).empty());
    EXPECT_EQ(result, ERROR_PATH_NOT_FOUND);
    // The same directory can be searched under its own name, so the refusal above comes from the
    // link. inner.exe is the one result, since attribute 0 leaves out deeper.
    EXPECT_EQ(search_all("D:\\sub\\*", FILE_NORMAL).size(), 1u);
}

struct FailureCase {
    const char* spec;
    APIRET result;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base beside the one of FindTest.
class FindFailure : public FindTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FindFailure, BeginsNoSearch) {
    APIRET result = NO_ERROR;
    EXPECT_TRUE(search_all(GetParam().spec, FILE_DIRECTORY, &result).empty());
    EXPECT_EQ(result, GetParam().result) << GetParam().spec;
}

// An existing directory without a match gives ERROR_NO_MORE_FILES; a missing directory, or a file
// used as one, gives ERROR_PATH_NOT_FOUND. So does "D:*", which has no backslash after the drive.
INSTANTIATE_TEST_SUITE_P(Cases, FindFailure,
                         testing::Values(FailureCase{"D:\\*.COM", ERROR_NO_MORE_FILES},
                                         FailureCase{"D:\\missing\\*", ERROR_PATH_NOT_FOUND},
                                         FailureCase{"D:\\A.EXE\\*", ERROR_PATH_NOT_FOUND},
                                         FailureCase{"E:\\*", ERROR_INVALID_DRIVE},
                                         FailureCase{"D:*", ERROR_PATH_NOT_FOUND}));

TEST_F(FindTest, ClosingAFailedSearchLeavesOpenSearchesAlone) {
    HDIR open_dir = HDIR_CREATE;
    FILEFINDBUF record{};
    ASSERT_EQ(find_first_one("D:\\*.EXE", open_dir, record), NO_ERROR);
    HDIR failed = 7;
    EXPECT_EQ(find_first_one("D:\\*.COM", failed, record), ERROR_NO_MORE_FILES);
    EXPECT_EQ(failed, HDIR_CREATE);
    EXPECT_EQ(DosFindClose(failed), ERROR_INVALID_HANDLE);
    // *.EXE has five matches, so the open search still has a record to give, provided the close
    // above did not touch it.
    EXPECT_EQ(find_next_one(open_dir, record), NO_ERROR);
    EXPECT_EQ(DosFindClose(open_dir), NO_ERROR);
    EXPECT_EQ(DosFindClose(open_dir), ERROR_INVALID_HANDLE);
    EXPECT_EQ(find_next_one(open_dir, record), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, SeveralRecordsPerCallFillTheBufferAndNoMore) {
    FILEFINDBUF records[3]{};
    HDIR dir = HDIR_CREATE;
    USHORT count = 10;
    ASSERT_EQ(DosFindFirst("D:\\*.EXE", &dir, FILE_NORMAL, records, sizeof records, &count),
              NO_ERROR);
    // Ten are asked for but the buffer holds three, so three of the five matches come first and
    // the other two in the next call, which still succeeds with fewer than asked.
    EXPECT_EQ(count, 3);
    count = 10;
    EXPECT_EQ(DosFindNext(dir, records, sizeof records, &count), NO_ERROR);
    EXPECT_EQ(count, 2);
    // The search is used up by now, yet a buffer one byte short of a record is what gets reported,
    // not the end of the search.
    EXPECT_EQ(DosFindNext(dir, records, sizeof(FILEFINDBUF) - 1, &count), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosFindClose(dir), NO_ERROR);
}

TEST_F(FindTest, SizesAndWriteTimeAreReported) {
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF record{};
    ASSERT_EQ(find_first_one("D:\\A.EXE", dir, record), NO_ERROR);
    DosFindClose(dir);
    EXPECT_EQ(record.file_size, std::string("content of A.EXE").size());
    // The date keeps the years since 1980 above bit 8 and the day in its low five bits: 2024 is
    // stored as 44, and 1980 + 44 gives 2024 again. Days count from 1.
    int year = 1980 + (record.write_date >> 9);
    EXPECT_GE(year, 2020);
    EXPECT_GE(record.write_date & 0x1F, 1);
}

TEST_F(FindTest, UnreadableDirectoryIsAccessDenied) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every directory";
    }
    chmod((root + "/sub").c_str(), 0);
    APIRET result = NO_ERROR;
    search_all("D:\\sub\\*", FILE_NORMAL, &result);
    // The mode is restored before the check, so that sub can be listed again when the temporary
    // tree is removed.
    chmod((root + "/sub").c_str(), 0700);
    EXPECT_EQ(result, ERROR_ACCESS_DENIED);
}

// A walk from a drive's root must stay on its file system: a mount point below it is not
// reported. Uses /proc when it is a mount point of its own, as on every usual Linux system.
TEST_F(FindTest, MountPointOnAnotherFileSystemIsNotReported) {
    if (!root_device_below_proc()) {
        GTEST_SKIP() << "/proc is not a mount point here";
    }
    env.map_drives("C=/");
    std::map<std::string, USHORT> top = search_all("C:\\*", FILE_DIRECTORY);
    EXPECT_FALSE(top.contains("proc"));
    // Without this, a search that failed outright would also pass the check for proc.
    EXPECT_FALSE(top.empty());
}

}  // namespace
