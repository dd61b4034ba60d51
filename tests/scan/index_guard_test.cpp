// SPDX-License-Identifier: MIT
// The index's files stay the user's own: a link named fileward.idx is followed only when nobody
// else can have put it there, and a work copy whose name is swapped during a scan is never made
// the baseline.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "scan/index_files.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

using IndexGuard = IndexTest;

constexpr uid_t other_user = 65534;

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
constexpr const char* path_key = "C:\\OS2\\DLL\\X.EXE";

// Makes elsewhere/fileward.idx a good index and fileward.idx a link to it.
void link_to_good_index() {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    ASSERT_EQ(index_check_file(7, path_key, false), CHECK_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    fs::create_directory("elsewhere");
    fs::rename(index_file_name, "elsewhere/fileward.idx");
    fs::create_symlink("elsewhere/fileward.idx", index_file_name);
}

TEST_F(IndexGuard, LinkedIndexIsFollowedOnlyWhereItIsTheUsersOwn) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the cases give files to another user";
    }
    const struct {
        const char* what;
        void (*make)();
        const char* refusal;  // empty: the link is followed
    } cases[] = {
        {"the user's own link", [] {}, ""},
        {"a link of another user",
         [] { ASSERT_EQ(lchown(index_file_name, other_user, other_user), 0); },
         "fileward.idx is a link that belongs to user 65534"},
        {"a link in a directory others can write", [] { chmod(".", 0777); },
         "fileward.idx is a link in a directory that other users can write"},
        {"a link in a directory of another user",
         [] { ASSERT_EQ(chown(".", other_user, other_user), 0); },
         "fileward.idx is a link in a directory that other users can write"},
        {"a link to another user's file",
         [] { ASSERT_EQ(chown("elsewhere/fileward.idx", other_user, other_user), 0); },
         "fileward.idx is a link to a file of user 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("elsewhere");
        fs::remove(index_file_name);
        chmod(".", 0755);
        ASSERT_EQ(chown(".", 0, 0), 0);
        link_to_good_index();
        c.make();
        const std::string refusal = c.refusal;
        if (refusal.empty()) {
            EXPECT_EQ(index_open(260), INDEX_OPEN_DONE);
            EXPECT_EQ(index_check_file(7, path_key, false), CHECK_UNCHANGED);
        } else {
            EXPECT_EQ(index_open(260), INDEX_OPEN_REFUSED);
            EXPECT_EQ(index_open_refusal(), refusal);
            EXPECT_EQ(bt_buffer_count(), 0) << "library left initialised";
        }
        EXPECT_EQ(index_close(), INDEX_CLOSE_DONE);
        EXPECT_TRUE(fs::is_symlink(index_file_name));
        EXPECT_FALSE(fs::exists("elsewhere/fileward.idx.damaged")) << "taken for damage";
    }
    chmod(".", 0755);
    ASSERT_EQ(chown(".", 0, 0), 0);
}

// Someone who swaps fileward.idx.work for a link while a scan runs gets nothing: the scan's
// pages go to the file the scan made, and the close refuses to make the name the baseline.
TEST_F(IndexGuard, WorkCopySwappedDuringTheScanIsNeverMadeTheBaseline) {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    const std::string baseline = read_file(index_file_name);
    write_file(fs::current_path() / "victim", "the victim's own bytes");
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    const std::string work = std::string(index_file_name) + index_work_suffix;
    fs::remove(work);
    fs::create_symlink("victim", work);
    ASSERT_EQ(index_check_file(7, path_key, false), CHECK_CREATED);
    EXPECT_EQ(index_close(), INDEX_CLOSE_FAILED);
    EXPECT_EQ(read_file("victim"), "the victim's own bytes");
    EXPECT_FALSE(fs::is_symlink(index_file_name));
    EXPECT_EQ(read_file(index_file_name), baseline);
    EXPECT_TRUE(fs::is_symlink(work)) << "someone else's name is left alone";
}

}  // namespace
}  // namespace scan_test
