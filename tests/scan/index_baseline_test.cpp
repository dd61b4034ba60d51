// SPDX-License-Identifier: MIT
// The baseline moves only when a scan ends: a scan works on a copy that replaces the index at its
// clean close, the replaced index becoming the last good copy; a scan that never closes changes
// nothing. An index found damaged at open is kept aside (never overwriting an earlier damaged
// copy; the newest five stay) and replaced by the last good copy, or by a new index only when no
// good copy exists; a missing index is restored from the last good copy. Files checked after a
// restore are compared with the restored baseline.
#include <algorithm>
#include <string>
#include <vector>

#include "btree/checker.h"
#include "btree/format.h"
#include "scan/index_backup.h"
#include "scan/index_files.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

using IndexBaseline = IndexTest;

const std::string index_name = index_file_name;
const std::string backup_name = index_name + index_backup_suffix;
const std::string work_name = index_name + index_work_suffix;

// The damaged copies in the working directory.
std::vector<std::string> damaged_copies() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(index_name + index_damaged_prefix)) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<char> bytes_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes_to(const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string path_of(int i) {
    return "C:\\APPS\\TOOL" + std::to_string(i) + "\\PROGRAM.EXE";
}

// A first scan of 400 files (index created, every file entered), then a scan that changes
// nothing, after which the last good copy holds the same entries.
void first_scans() {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(index_check_file(static_cast<uint16_t>(i), path_of(i).c_str(), false),
                  CHECK_CREATED);
    }
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
}

TEST_F(IndexBaseline, CloseMakesTheWorkTheIndexAndTheOldIndexTheLastGoodCopy) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    EXPECT_FALSE(regular_file_exists(index_name))
        << "a new index is the baseline only at the close";
    ASSERT_EQ(index_check_file(1, path_of(1).c_str(), false), CHECK_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    const std::vector<char> first = bytes_of(index_name);
    EXPECT_FALSE(regular_file_exists(backup_name)) << "there was no baseline before";

    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    EXPECT_EQ(bytes_of(work_name), first);
    ASSERT_EQ(index_check_file(2, path_of(2).c_str(), false), CHECK_CREATED);
    EXPECT_EQ(bytes_of(index_name), first) << "the baseline does not move during a scan";
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    EXPECT_EQ(bytes_of(backup_name), first);
    EXPECT_NE(bytes_of(index_name), first);
    for (const std::string& left : {work_name, backup_name + ".tmp", work_name + ".tmp"}) {
        EXPECT_FALSE(fs::exists(left)) << left;
    }
}

// A scan that is killed never reaches its close: its updates are not the baseline, so the next
// scan finds its new file new and its changed file changed again.
TEST_F(IndexBaseline, ScanThatNeverClosesLeavesTheBaselineAsItWas) {
    first_scans();
    const std::vector<char> baseline = bytes_of(index_name);
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    ASSERT_EQ(index_check_file(1, "C:\\NEW.EXE", false), CHECK_CREATED);
    ASSERT_EQ(index_check_file(999, path_of(3).c_str(), true), CHECK_REPLACED);
    index_tree = nullptr;
    bt_exit();  // writes the work copy's pages, as a scan killed after them would have
    EXPECT_EQ(bytes_of(index_name), baseline);
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    EXPECT_EQ(index_check_file(1, "C:\\NEW.EXE", false), CHECK_CREATED);
    EXPECT_EQ(index_check_file(999, path_of(3).c_str(), false), CHECK_CHANGED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
}

// Each kind of damage is kept aside and the last good copy restored; a file changed since the
// last finished scan is still reported as changed, and nothing is reported as new.
TEST_F(IndexBaseline, DamagedIndexIsKeptAsideAndTheLastGoodCopyRestored) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<char>&);
    };
    const Case cases[] = {
        {"a flipped header bit", [](std::vector<char>& b) { b[7] ^= 0x10; }},
        {"a truncated file", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"a page of random bytes",
         [](std::vector<char>& b) {
             uint32_t seed = 99;
             for (size_t i = 512; i < 1024; ++i) {
                 b[i] = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : damaged_copies()) {
            fs::remove(name);
        }
        fs::remove(index_name);
        fs::remove(backup_name);
        first_scans();
        std::vector<char> bad = bytes_of(index_name);
        c.damage(bad);
        write_bytes_to(index_name, bad);
        ASSERT_EQ(index_open(260), INDEX_OPEN_RESTORED);
        ASSERT_EQ(damaged_copies().size(), 1u);
        EXPECT_EQ(bytes_of(damaged_copies()[0]), bad) << "the damaged file is kept as it was";
        EXPECT_EQ(index_check_file(7, path_of(7).c_str(), false), CHECK_UNCHANGED);
        EXPECT_EQ(index_check_file(1234, path_of(8).c_str(), false), CHECK_CHANGED);
        std::string problem;
        EXPECT_EQ(bt_check_index(index_tree, &problem), 1) << problem;
        ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    }
}

TEST_F(IndexBaseline, DamagedIndexWithoutAGoodCopyIsKeptAsideAndANewOneMade) {
    first_scans();
    std::vector<char> bad = bytes_of(index_name);
    bad[3] ^= 1;
    write_bytes_to(index_name, bad);
    std::vector<char> bad_backup = bad;
    write_bytes_to(backup_name, bad_backup);  // the copy is damaged too
    ASSERT_EQ(index_open(260), INDEX_OPEN_DAMAGED_CREATED);
    ASSERT_EQ(damaged_copies().size(), 1u);
    EXPECT_EQ(bytes_of(damaged_copies()[0]), bad);
    EXPECT_EQ(index_check_file(7, path_of(7).c_str(), false), CHECK_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    fs::remove(backup_name);
    fs::remove(index_name);
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED) << "a missing index is not damage";
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
}

// A missing index beside a good last copy: the copy takes its place, so the files of the last
// scans are not all new again.
TEST_F(IndexBaseline, MissingIndexIsRestoredFromTheLastGoodCopy) {
    first_scans();
    fs::remove(index_name);
    ASSERT_EQ(index_open(260), INDEX_OPEN_MISSING_RESTORED);
    EXPECT_EQ(index_check_file(7, path_of(7).c_str(), false), CHECK_UNCHANGED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    EXPECT_TRUE(regular_file_exists(index_name));
}

// Damage after damage: no damaged copy is ever overwritten, and the newest five stay.
TEST_F(IndexBaseline, DamagedCopiesAreNeverOverwrittenAndTheNewestFiveStay) {
    for (int round = 0; round < 7; ++round) {
        // The header's page size (512) and height (0), with the check word and the rest wrong.
        std::vector<char> damaged(600, static_cast<char>('a' + round));
        damaged[0] = 0;
        damaged[1] = 2;
        damaged[22] = damaged[23] = 0;
        write_bytes_to(index_name, damaged);
        ASSERT_EQ(index_open(260), INDEX_OPEN_DAMAGED_CREATED);
        ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
        fs::remove(backup_name);
    }
    std::string kept;  // the last byte of each copy kept
    for (const std::string& name : damaged_copies()) {
        kept += bytes_of(name).back();
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, "cdefg");
}

// A read-only index is the user's to mend: never called damaged, never replaced.
TEST_F(IndexBaseline, IndexThatCannotBeWrittenIsLeftAlone) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root can write every file";
    }
    first_scans();
    const std::vector<char> baseline = bytes_of(index_name);
    fs::permissions(index_name, fs::perms::owner_read);
    EXPECT_EQ(index_open(260), INDEX_OPEN_CREATE_FAILED);
    EXPECT_TRUE(damaged_copies().empty());
    EXPECT_EQ(bytes_of(index_name), baseline);
}

}  // namespace
}  // namespace scan_test
