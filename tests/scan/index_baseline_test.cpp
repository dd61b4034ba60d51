// The baseline survives a damaged index: a clean close renews the last good copy, and an index
// found damaged at open is kept aside and replaced by that copy, or by a new index only when no
// good copy exists. Files checked after a restore are compared with the restored baseline.
#include <string>
#include <vector>

#include "btree/checker.h"
#include "btree/format.h"
#include "scan/index_backup.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

using IndexBaseline = IndexTest;

const std::string kIndex = index_file_name;
const std::string kBackup = kIndex + index_backup_suffix;
const std::string kDamaged = kIndex + index_damaged_suffix;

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

// A first scan of 400 files: index created, every file entered, closed with its backup.
void first_scan() {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(index_check_file(static_cast<uint16_t>(i), path_of(i).c_str(), false),
                  CHECK_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
}

TEST_F(IndexBaseline, CleanCloseLeavesAnExactCopy) {
    first_scan();
    EXPECT_EQ(bytes_of(kBackup), bytes_of(kIndex));
    EXPECT_FALSE(regular_file_exists(kBackup + ".tmp"));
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
             for (size_t i = 512; i < 1024; ++i)
                 b[i] = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kIndex);
        fs::remove(kBackup);
        first_scan();
        std::vector<char> bad = bytes_of(kIndex);
        c.damage(bad);
        write_bytes_to(kIndex, bad);
        ASSERT_EQ(index_open(260), INDEX_OPEN_RESTORED);
        EXPECT_EQ(bytes_of(kDamaged), bad) << "the damaged file is kept as it was";
        EXPECT_EQ(index_check_file(7, path_of(7).c_str(), false), CHECK_UNCHANGED);
        EXPECT_EQ(index_check_file(1234, path_of(8).c_str(), false), CHECK_CHANGED);
        std::string problem;
        EXPECT_EQ(bt_check_index(index_tree, &problem), 1) << problem;
        ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    }
}

TEST_F(IndexBaseline, DamagedIndexWithoutAGoodCopyIsKeptAsideAndANewOneMade) {
    first_scan();
    std::vector<char> bad = bytes_of(kIndex);
    bad[3] ^= 1;
    write_bytes_to(kIndex, bad);
    std::vector<char> bad_backup = bad;
    write_bytes_to(kBackup, bad_backup);  // the copy is damaged too
    ASSERT_EQ(index_open(260), INDEX_OPEN_DAMAGED_CREATED);
    EXPECT_EQ(bytes_of(kDamaged), bad);
    EXPECT_EQ(index_check_file(7, path_of(7).c_str(), false), CHECK_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    fs::remove(kBackup);
    fs::remove(kIndex);
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED) << "a missing index is not damage";
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
}

TEST_F(IndexBaseline, OlderDamagedCopyIsReplaced) {
    write_bytes_to(kDamaged, std::vector<char>(10, 'x'));
    write_bytes_to(kIndex, std::vector<char>(600, 'y'));
    ASSERT_EQ(index_open(260), INDEX_OPEN_DAMAGED_CREATED);
    EXPECT_EQ(bytes_of(kDamaged), std::vector<char>(600, 'y'));
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
}

}  // namespace
}  // namespace scan_test
