// SPDX-License-Identifier: MIT
// The checksum index adapter on its own: the open results and the page size of a new index, the
// library shut down after a failed open, an index name that is not a regular file or is a link,
// every CheckResult (3, 4 and 5 through indexes that make the library fail), keys that differ only
// in letter case, an index written with the library's default order, and the size of a scan's
// pool.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "btree/checker.h"
#include "btree/page_io.h"
#include "scan/index_backup.h"
#include "scan/index_files.h"
#include "scan_fixture.h"
#include "tests/support/not_regular_files.h"

namespace scan_test {
namespace {

using IndexAdapter = IndexTest;

constexpr const char* path_key = "C:\\OS2\\DLL\\X.EXE";

// An index made by the library itself (default order unless told), holding (key, value) pairs.
void write_index(const std::vector<std::pair<std::string, int32_t>>& entries, int16_t duplicates,
                 bt_compare_fn compare = nullptr) {
    ASSERT_EQ(bt_init(0, 0), 1);
    BTree* tree = bt_create(index_file_name, compare, 512);
    ASSERT_NE(tree, nullptr);
    for (const auto& [key, value] : entries) {
        ASSERT_EQ(bt_insert(tree, key.data(), static_cast<int16_t>(key.size()), value, duplicates),
                  1);
    }
    ASSERT_EQ(bt_close(tree), 1);
    ASSERT_EQ(bt_exit(), 1);
}

TEST_F(IndexAdapter, NewIndexGetsPagesOf512AndIsOpenedNextTime) {
    EXPECT_EQ(index_open(260), INDEX_OPEN_CREATED);
    EXPECT_EQ(index_close(), INDEX_CLOSE_DONE);
    EXPECT_EQ(bt_page_size(index_file_name), 512);
    EXPECT_EQ(index_open(260), INDEX_OPEN_DONE);
    EXPECT_EQ(index_close(), INDEX_CLOSE_DONE);
    // Pages of 512 bytes are smaller than a maximum path of 600: used all the same.
    EXPECT_EQ(index_open(600), INDEX_OPEN_SMALL_PAGES);
    EXPECT_NE(index_tree, nullptr);
}

// A scan's pool holds the index it starts from with room for its growth, between 1,000 buffers
// and 16 MiB of 512-byte pages; the library's own default stays 5 buffers. An empty index's
// header followed by zeros stands for an index of its length: the pool is sized before the file
// is opened (and found damaged).
TEST_F(IndexAdapter, ScanPoolIsSizedFromTheIndexWithinItsBounds) {
    const struct {
        off_t length;
        int16_t buffers;
    } cases[] = {
        {0, 1000},                     // no index: the least
        {512 * 100, 1000},             // 100 pages: the least
        {512 * 4000, 6000},            // 4,000 pages and half as many again
        {off_t{20} << 20, INT16_MAX},  // 40,960 pages: 16 MiB, the most the library counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const IndexFiles files = index_files();
        for (const std::string& name : {files.index, files.work, files.backup}) {
            unlink(name.c_str());
        }
        if (c.length > 0) {
            write_index({}, 0);
            ASSERT_EQ(truncate(files.index.c_str(), c.length), 0);
        }
        EXPECT_NE(index_open(260), INDEX_OPEN_CREATE_FAILED);
        EXPECT_EQ(bt_buffer_count(), c.buffers);
        EXPECT_EQ(index_close(), INDEX_CLOSE_DONE);
        EXPECT_EQ(bt_buffer_count(), 0);
    }
    ASSERT_EQ(bt_init(0, 0), 1);
    EXPECT_EQ(bt_buffer_count(), 5);
    EXPECT_EQ(bt_exit(), 1);
}

// The library must not stay initialised after a failed create, or every later Start would fail
// to initialise it until the program restarts.
TEST_F(IndexAdapter, FailedCreateShutsLibraryDownSoNextOpenTriesAgain) {
    EXPECT_EQ(index_open(500), INDEX_OPEN_CREATE_FAILED);  // 550-byte pages: larger than buffers
    EXPECT_EQ(index_tree, nullptr);
    EXPECT_EQ(bt_buffer_count(), 0) << "library left initialised";
    EXPECT_EQ(index_open(260), INDEX_OPEN_CREATED);
    EXPECT_EQ(index_close(), INDEX_CLOSE_DONE);
}

TEST_F(IndexAdapter, UnwritableDirectoryFailsCreateAndNextOpenWorksOnceFixed) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write anywhere";
    }
    fs::permissions(work(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(index_open(260), INDEX_OPEN_CREATE_FAILED);
    fs::permissions(work(), fs::perms::owner_all);
    EXPECT_EQ(index_open(260), INDEX_OPEN_CREATED);
}

// A FIFO without a reader, a directory or a link to a device named fileward.idx is neither an
// index nor damage: the open fails at once (opening the FIFO would block for ever), nothing is
// kept aside and nothing is created over it.
TEST_F(IndexAdapter, IndexNameThatIsNotARegularFileIsLeftAloneAndFailsTheOpen) {
    const auto kept_as_damaged = [] {
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
            if (entry.path().filename().string().starts_with(std::string(index_file_name) +
                                                             index_damaged_prefix)) {
                return true;
            }
        }
        return false;
    };
    for (const NotARegularFile& c : not_regular_files) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.make(index_file_name), 0);
        struct stat before;
        ASSERT_EQ(lstat(index_file_name, &before), 0);
        EXPECT_EQ(index_open(260), INDEX_OPEN_CREATE_FAILED);
        EXPECT_EQ(index_tree, nullptr);
        EXPECT_EQ(bt_buffer_count(), 0) << "library left initialised";
        struct stat after;
        ASSERT_EQ(lstat(index_file_name, &after), 0) << "renamed away";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_FALSE(kept_as_damaged());
        fs::remove(index_file_name);
    }
}

// A link to a good index is followed: that index is opened with its entries, not taken as missing
// and created anew.
TEST_F(IndexAdapter, LinkToAGoodIndexIsOpenedWithItsEntries) {
    write_index({{"C:<OS2<DLL<X.EXE", 0xABCD}}, 0);
    fs::rename(index_file_name, "elsewhere.idx");
    fs::create_symlink("elsewhere.idx", index_file_name);
    EXPECT_EQ(index_open(260), INDEX_OPEN_DONE);
    EXPECT_EQ(index_check_file(0xABCD, path_key, false), CHECK_UNCHANGED);
    EXPECT_TRUE(fs::is_symlink(index_file_name));
}

TEST_F(IndexAdapter, InitFailsWhileLibraryRunsAndLeavesItAlone) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    BTree* const open = index_tree;
    EXPECT_EQ(index_open(260), INDEX_OPEN_INIT_FAILED);
    EXPECT_EQ(index_tree, open);
    EXPECT_EQ(index_check_file(1, path_key, false), CHECK_CREATED);
}

// A scan whose changes could not be written back must not end as if it had succeeded.
TEST_F(IndexAdapter, CloseThatCannotWriteBackSaysSoAndShutsLibraryDown) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    ASSERT_EQ(index_check_file(1, path_key, false), CHECK_CREATED);
    bt_io_faults_reset();
    bt_io_faults.persistent = true;
    bt_io_faults.fail_write_at = 1;
    EXPECT_EQ(index_close(), INDEX_CLOSE_FAILED);
    bt_io_faults_reset();
    EXPECT_EQ(index_tree, nullptr);
    EXPECT_EQ(bt_buffer_count(), 0) << "library left initialised";
    EXPECT_LE(index_open(260), INDEX_OPEN_CREATED);
}

// One file's life in the index, each step across a close and an open, so every change must have
// reached the file.
TEST_F(IndexAdapter, ResultsOfChangedFileFollowReplaceOption) {
    struct Step {
        uint16_t crc;
        bool replace;
        CheckResult expected;
    };
    const Step steps[] = {
        {0x1234, false, CHECK_CREATED},   {0x1234, false, CHECK_UNCHANGED},
        {0xBEEF, false, CHECK_CHANGED},   {0xBEEF, false, CHECK_CHANGED},
        {0xBEEF, true, CHECK_REPLACED},   {0xBEEF, true, CHECK_UNCHANGED},
        {0xBEEF, false, CHECK_UNCHANGED}, {0x0000, true, CHECK_REPLACED},
        {0xFFFF, true, CHECK_REPLACED},   {0xFFFF, false, CHECK_UNCHANGED},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("crc " + std::to_string(step.crc));
        ASSERT_LE(index_open(260), INDEX_OPEN_CREATED);
        EXPECT_EQ(index_check_file(step.crc, path_key, step.replace), step.expected);
        ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    }
}

TEST_F(IndexAdapter, KeyIsPathWithBackslashesAsLessThanAndValueIsCrc) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    ASSERT_EQ(index_check_file(0xABCD, path_key, false), CHECK_CREATED);
    const std::string key = "C:<OS2<DLL<X.EXE";
    int32_t value = 0;
    EXPECT_EQ(bt_find(index_tree, key.data(), static_cast<int16_t>(key.size()), &value), 2);
    EXPECT_EQ(value, 0xABCD);
}

// On Linux C:\A\X.EXE and C:\a\x.exe are two files: sharing an entry would report a change of
// one of them on every scan.
TEST_F(IndexAdapter, NamesDifferingOnlyInCaseKeepTwoEntries) {
    const char* spellings[] = {"C:\\A\\X.EXE", "C:\\a\\x.exe", "C:\\A\\x.EXE"};
    for (int scan = 0; scan < 2; ++scan) {
        ASSERT_LE(index_open(260), INDEX_OPEN_CREATED);
        for (uint16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(index_check_file(static_cast<uint16_t>(100 + i), spellings[i], false),
                      scan == 0 ? CHECK_CREATED : CHECK_UNCHANGED)
                << spellings[i];
        }
        ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    }
}

// An index written under the library's default order (keys unique with case folded) reads and
// grows correctly under the adapter's order, and stays a sound tree.
TEST_F(IndexAdapter, IndexWrittenWithDefaultOrderStaysValid) {
    std::vector<std::pair<std::string, int32_t>> entries;
    for (int i = 0; i < 400; ++i) {
        std::string key = "C:<Dir" + std::to_string(i % 7) + "<File" + std::to_string(i) + ".exe";
        if (i % 2 == 0) {
            for (char& c : key) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        entries.emplace_back(key, i);
    }
    write_index(entries, 0);
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    for (const auto& [key, value] : entries) {
        std::string path = key;
        std::replace(path.begin(), path.end(), '<', '\\');
        ASSERT_EQ(index_check_file(static_cast<uint16_t>(value), path.c_str(), false),
                  CHECK_UNCHANGED)
            << path;
    }
    // The other spelling of every key is a new file, and the tree stays in order.
    for (const auto& [key, value] : entries) {
        std::string path = key;
        std::replace(path.begin(), path.end(), '<', '\\');
        for (char& c : path) {
            c = static_cast<char>(std::islower(static_cast<unsigned char>(c))
                                      ? std::toupper(static_cast<unsigned char>(c))
                                      : std::tolower(static_cast<unsigned char>(c)));
        }
        ASSERT_EQ(index_check_file(7, path.c_str(), false), CHECK_CREATED) << path;
    }
    std::string problem;
    EXPECT_EQ(bt_check_index(index_tree, &problem), 1) << problem;
}

// A path of 259 characters (the longest the system promises) works; a longer one whose key no
// page can take gives the insert error and changes nothing.
TEST_F(IndexAdapter, LongestPathWorksAndTooLongKeyGivesInsertError) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    const std::string longest = "C:\\" + std::string(252, 'L') + ".EXE";
    ASSERT_EQ(longest.size(), 259u);
    EXPECT_EQ(index_check_file(5, longest.c_str(), false), CHECK_CREATED);
    EXPECT_EQ(index_check_file(5, longest.c_str(), false), CHECK_UNCHANGED);
    const std::string too_long = "C:\\" + std::string(600, 'T') + ".EXE";
    EXPECT_EQ(index_check_file(5, too_long.c_str(), false), CHECK_INSERT_FAILED);
    EXPECT_EQ(index_check_file(5, too_long.c_str(), true), CHECK_INSERT_FAILED);
    const std::string beyond_key_length = "C:\\" + std::string(40000, 'B');
    EXPECT_EQ(index_check_file(5, beyond_key_length.c_str(), false), CHECK_INSERT_FAILED);
    std::string problem;
    EXPECT_EQ(bt_check_index(index_tree, &problem), 1) << problem;
}

TEST_F(IndexAdapter, CheckWithoutOpenIndexOrPathIsInsertError) {
    EXPECT_EQ(index_check_file(1, path_key, false), CHECK_INSERT_FAILED);
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    EXPECT_EQ(index_check_file(1, nullptr, false), CHECK_INSERT_FAILED);
}

// An index holding two entries of one key (written with duplicates allowed): the first is
// deleted, but the new CRC cannot go in beside the second, so the file is left with the second.
TEST_F(IndexAdapter, DuplicateEntryMakesReplaceFail) {
    write_index({{"C:<OS2<DLL<X.EXE", 10}, {"C:<OS2<DLL<X.EXE", 20}}, 1);
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    EXPECT_EQ(index_check_file(30, path_key, false), CHECK_CHANGED);
    EXPECT_EQ(index_check_file(30, path_key, true), CHECK_REPLACE_FAILED);
    EXPECT_EQ(index_check_file(20, path_key, true), CHECK_UNCHANGED);
}

// Reads that fail from a given one on, in the lookup, the deletion or the insertion: the result
// tells what the index now holds (once the fault is gone), and never claims a replaced CRC that is
// not there.
TEST_F(IndexAdapter, FailingReadsGiveResultsThatMatchWhatIndexHolds) {
    std::vector<std::pair<std::string, int32_t>> entries;
    for (int i = 0; i < 600; ++i) {
        entries.emplace_back("C:<Tree<Sub" + std::to_string(i % 13) + "<F" + std::to_string(i), 1);
    }
    write_index(entries, 0);
    std::vector<int> seen(7, 0);
    for (uint64_t n = 1; n <= 12; ++n) {
        for (int victim = 0; victim < 600; victim += 37) {
            SCOPED_TRACE("read " + std::to_string(n) + ", entry " + std::to_string(victim));
            std::string path = entries[static_cast<size_t>(victim)].first;
            std::replace(path.begin(), path.end(), '<', '\\');
            ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
            // The scan's pool holds this whole index after the open's check, so the call would
            // read nothing: shrunk to the library's least, every step reads its pages again.
            bt_remove_buffers(bt_buffer_count());
            bt_io_faults_reset();
            bt_io_faults.persistent = true;
            bt_io_faults.fail_read_at = n;
            const CheckResult result = index_check_file(2, path.c_str(), true);
            bt_io_faults_reset();
            ++seen[result];
            SCOPED_TRACE("result " + std::to_string(result));
            int32_t value = -1;
            std::string key = entries[static_cast<size_t>(victim)].first;
            const int16_t found =
                bt_find(index_tree, key.data(), static_cast<int16_t>(key.size()), &value);
            switch (result) {
                case CHECK_REPLACED:
                    EXPECT_EQ(found, 2);
                    EXPECT_EQ(value, 2);
                    break;
                case CHECK_INSERT_FAILED:  // the lookup failed, so did the insert
                    EXPECT_EQ(found, 2);
                    EXPECT_EQ(value, 1);
                    break;
                case CHECK_DELETE_FAILED:  // the library rolls nothing back: old entry or none
                    EXPECT_TRUE(found != 2 || value == 1) << "value " << value;
                    break;
                case CHECK_REPLACE_FAILED:
                    EXPECT_NE(found, 2);
                    break;
                default:
                    ADD_FAILURE() << "result " << result;
            }
            ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
            // Put the entry back as it was for the next round.
            ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
            const CheckResult restored = index_check_file(1, path.c_str(), true);
            EXPECT_TRUE(restored == CHECK_REPLACED || restored == CHECK_CREATED ||
                        restored == CHECK_UNCHANGED);
            ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
        }
    }
    // The faults reached the lookup, the deletion and the insertion.
    EXPECT_GT(seen[CHECK_INSERT_FAILED], 0);
    EXPECT_GT(seen[CHECK_DELETE_FAILED], 0);
    EXPECT_GT(seen[CHECK_REPLACE_FAILED], 0);
}

}  // namespace
}  // namespace scan_test
