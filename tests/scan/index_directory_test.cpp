// SPDX-License-Identifier: MIT
// The index entries of one directory and its removed files: the names, subdirectories and entries
// below that index_names_in and index_entries_below find among keys that stand around and inside
// the directory's own (subdirectories before and after its files, names with '<' or with the
// bytes just before and after the separator, other letter cases of the directory, sibling
// directories whose names extend it), index_check_removed with and without Replace, and
// the names find_removed_files calls removed: neither listed nor in the directory (a link is
// there, a directory in a file's place is not), or below a subdirectory that is gone, of the
// pattern, hidden ones only when asked.
#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "scan/index_directory.h"
#include "scan/removed_files.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

using IndexDirectory = IndexTest;

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(IndexDirectory, NamesAreTheEntriesDirectlyInTheDirectoryOfItsExactSpelling) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    const char* const paths[] = {
        "C:\\bin\\A.EXE",      "C:\\bin\\b<c.exe",  "C:\\bin\\sub\\X.EXE", "C:\\bin\\sub\\d\\Y.EXE",
        "C:\\bin\\sub=x.EXE",  "C:\\bin\\sub;.EXE", "C:\\bin\\Z.EXE",      "C:\\BIN\\Q.EXE",
        "C:\\Bin\\sub\\R.EXE", "C:\\bin2\\W.EXE",   "C:\\bin=\\V.EXE",     "C:\\bi\\U.EXE",
        "C:\\bin\\a\\T.EXE",   "C:\\T.EXE",         "D:\\bin\\S.EXE",
    };
    for (const char* path : paths) {
        ASSERT_EQ(index_check_file(1, path, false), CHECK_CREATED) << path;
    }
    const struct {
        const char* dir;
        std::vector<std::string> names;
        std::vector<std::string> subdirectories;
        std::vector<std::string> below;  // the entries anywhere below, as paths
    } cases[] = {
        {"C:\\bin",
         {"A.EXE", "Z.EXE", "b<c.exe", "sub;.EXE", "sub=x.EXE"},
         {"a", "sub"},
         {"C:\\bin\\A.EXE", "C:\\bin\\Z.EXE", "C:\\bin\\a\\T.EXE", "C:\\bin\\b<c.exe",
          "C:\\bin\\sub;.EXE", "C:\\bin\\sub=x.EXE", "C:\\bin\\sub\\X.EXE",
          "C:\\bin\\sub\\d\\Y.EXE"}},
        {"C:\\BIN", {"Q.EXE"}, {}, {"C:\\BIN\\Q.EXE"}},
        {"C:\\bin\\sub", {"X.EXE"}, {"d"}, {"C:\\bin\\sub\\X.EXE", "C:\\bin\\sub\\d\\Y.EXE"}},
        {"C:\\none", {}, {}, {}},
        {"D:\\bin", {"S.EXE"}, {}, {"D:\\bin\\S.EXE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        std::vector<std::string> names{"left over"};
        std::vector<std::string> subdirectories{"left over"};
        std::vector<IndexEntryPlace> below{{"left", "over"}};
        std::lock_guard<std::mutex> lock(index_lock);
        ASSERT_TRUE(index_names_in(c.dir, names));
        EXPECT_EQ(sorted(names), sorted(c.names));
        ASSERT_TRUE(index_names_in(c.dir, names, &subdirectories));
        EXPECT_EQ(sorted(names), sorted(c.names));
        EXPECT_EQ(sorted(subdirectories), sorted(c.subdirectories));
        ASSERT_TRUE(index_entries_below(c.dir, below));
        std::vector<std::string> paths;
        for (const IndexEntryPlace& place : below) {
            paths.push_back(place.dir + "\\" + place.name);
        }
        EXPECT_EQ(sorted(paths), sorted(c.below));
    }
    std::vector<std::string> names;
    std::lock_guard<std::mutex> lock(index_lock);
    ASSERT_TRUE(index_names_in("C:", names));
    EXPECT_EQ(names, std::vector<std::string>{"T.EXE"});
}

TEST_F(IndexDirectory, NoOpenIndexFindsNothing) {
    std::vector<std::string> names;
    EXPECT_FALSE(index_names_in("C:\\bin", names));
    int32_t stored = 0;
    EXPECT_EQ(index_check_removed("C:\\bin\\A.EXE", true, &stored), REMOVED_GONE);
    EXPECT_EQ(stored, -1);
}

TEST_F(IndexDirectory, CheckOfARemovedEntryKeepsOrDeletesIt) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    ASSERT_EQ(index_check_file(0x1234, "C:\\bin\\A.EXE", false), CHECK_CREATED);
    int32_t stored = 0;
    EXPECT_EQ(index_check_removed("C:\\bin\\A.EXE", false, &stored), REMOVED_KEPT);
    EXPECT_EQ(stored, 0x1234);
    EXPECT_EQ(index_check_removed("C:\\bin\\A.EXE", true, &stored), REMOVED_DELETED);
    EXPECT_EQ(stored, 0x1234);
    EXPECT_EQ(index_check_removed("C:\\bin\\A.EXE", true, &stored), REMOVED_GONE);
    EXPECT_EQ(stored, -1);
    std::vector<std::string> names;
    ASSERT_TRUE(index_names_in("C:\\bin", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(IndexDirectory, RemovedFilesAreTheNamesOfThePatternNeitherListedNorThere) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    for (const char* path :
         {"C:\\A.EXE", "C:\\gone.EXE", "C:\\link.EXE", "C:\\dir.EXE", "C:\\.h.EXE", "C:\\B.DLL",
          "C:\\sub\\X.EXE", "C:\\sub\\d\\Y.EXE", "C:\\sub\\Y.DLL", "C:\\sub\\.d\\Z.EXE",
          "C:\\kept\\K.EXE", "C:\\.hd\\H.EXE"}) {
        ASSERT_EQ(index_check_file(1, path, false), CHECK_CREATED) << path;
    }
    write_file(drive('C') / "A.EXE", "listed");
    fs::create_symlink("A.EXE", drive('C') / "link.EXE");
    fs::create_directories(drive('C') / "dir.EXE");
    fs::create_directories(drive('C') / "kept");  // there, so the walk looks at it itself
    const int directory = open(drive('C').c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        std::vector<RemovedFile> removed;
        find_removed_files(directory, "C:", "*.EXE", hidden, {"A.EXE"}, removed);
        std::vector<std::string> paths;
        for (const RemovedFile& file : removed) {
            paths.push_back(file.dir + "\\" + file.name);
        }
        // Directly in C:, and below the subdirectories that are gone with all in them.
        std::vector<std::string> expected{"C:\\dir.EXE", "C:\\gone.EXE", "C:\\sub\\X.EXE",
                                          "C:\\sub\\d\\Y.EXE"};
        if (hidden) {
            expected.insert(expected.end(), {"C:\\.h.EXE", "C:\\sub\\.d\\Z.EXE", "C:\\.hd\\H.EXE"});
        }
        EXPECT_EQ(sorted(paths), sorted(expected));
    }
    close(directory);
}

}  // namespace
}  // namespace scan_test
