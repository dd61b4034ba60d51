// The index entries of one directory and its removed files: the names index_names_in finds among
// keys that stand around and inside the directory's own (subdirectories before and after its files,
// names with
// '<' or with the bytes just before and after the separator, other letter cases of the directory,
// sibling directories whose names extend it), index_check_removed with and without Replace, and
// the names find_removed_files calls removed: neither listed nor in the directory (a link is
// there, a directory in a file's place is not), of the pattern, hidden ones only when asked.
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
    } cases[] = {
        {"C:\\bin", {"A.EXE", "Z.EXE", "b<c.exe", "sub;.EXE", "sub=x.EXE"}},
        {"C:\\BIN", {"Q.EXE"}},
        {"C:\\bin\\sub", {"X.EXE"}},
        {"C:", {"T.EXE"}},
        {"C:\\none", {}},
        {"D:\\bin", {"S.EXE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        std::vector<std::string> names{"left over"};
        std::lock_guard<std::mutex> lock(index_lock);
        ASSERT_TRUE(index_names_in(c.dir, names));
        EXPECT_EQ(sorted(names), sorted(c.names));
    }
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
    for (const char* path : {"C:\\A.EXE", "C:\\gone.EXE", "C:\\link.EXE", "C:\\dir.EXE",
                             "C:\\.h.EXE", "C:\\B.DLL", "C:\\sub\\X.EXE"}) {
        ASSERT_EQ(index_check_file(1, path, false), CHECK_CREATED) << path;
    }
    write_file(drive('C') / "A.EXE", "listed");
    fs::create_symlink("A.EXE", drive('C') / "link.EXE");
    fs::create_directories(drive('C') / "dir.EXE");
    const int directory = open(drive('C').c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        std::vector<RemovedFile> removed;
        find_removed_files(directory, "C:", "*.EXE", hidden, {"A.EXE"}, removed);
        std::vector<std::string> names;
        for (const RemovedFile& file : removed) {
            EXPECT_EQ(file.dir, "C:");
            names.push_back(file.name);
        }
        std::vector<std::string> expected{"dir.EXE", "gone.EXE"};
        if (hidden) {
            expected.emplace_back(".h.EXE");
        }
        EXPECT_EQ(sorted(names), sorted(expected));
    }
    close(directory);
}

}  // namespace
}  // namespace scan_test
