// SPDX-License-Identifier: MIT
// The digest files through a commit: whatever step a commit is stopped at, the baseline and the
// last good copy each match their digest file, and once it has ended only their present contents
// do; a commit whose digest cannot be written leaves the baseline as it was.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "scan/index_digest.h"
#include "scan/index_files.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

using IndexDigest = IndexTest;

std::string bytes_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// index_digest_accepts of the file name as the copy of covered.
bool accepts(const std::string& covered, const std::string& name) {
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const bool accepted = fd >= 0 && index_digest_accepts(covered, fd);
    if (fd >= 0) {
        close(fd);
    }
    return accepted;
}

// Two finished scans of one file each: the index and its last good copy differ, and each has its
// digest file.
void two_scans() {
    ASSERT_EQ(index_open(260), INDEX_OPEN_CREATED);
    ASSERT_EQ(index_check_file(1, "C:\\A.EXE", false), CHECK_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    ASSERT_EQ(index_check_file(1, "C:\\B.EXE", false), CHECK_CREATED);
    ASSERT_EQ(index_close(), INDEX_CLOSE_DONE);
}

TEST_F(IndexDigest, EveryStepOfACommitLeavesBothFilesMatchingTheirDigests) {
    two_scans();
    const IndexFiles files = index_files();
    const std::string baseline = bytes_of(files.index);
    const std::string backup = bytes_of(files.backup);
    ASSERT_NE(baseline, backup);
    write_file(files.work, baseline + "grown by the scan");
    const std::string old_baseline = fs::absolute("baseline.copy").string();
    const std::string old_backup = fs::absolute("backup.copy").string();
    write_file(old_baseline, baseline);
    write_file(old_backup, backup);

    IndexCommitDigests digests;
    ASSERT_TRUE(write_pending_index_digests(files, true, digests));
    EXPECT_TRUE(accepts(files.index, files.index)) << "the baseline as it is";
    EXPECT_TRUE(accepts(files.index, files.work)) << "the baseline as it becomes";
    EXPECT_FALSE(accepts(files.index, old_backup)) << "nothing else";
    EXPECT_TRUE(accepts(files.backup, files.backup)) << "the copy as it is";
    EXPECT_TRUE(accepts(files.backup, files.index)) << "the copy as it becomes";

    // The renames of the commit, stopped before its last step.
    fs::copy_file(files.index, files.backup, fs::copy_options::overwrite_existing);
    fs::rename(files.work, files.index);
    EXPECT_TRUE(accepts(files.index, files.index));
    EXPECT_TRUE(accepts(files.backup, files.backup));

    write_committed_index_digests(files, digests, true);
    EXPECT_TRUE(accepts(files.index, files.index));
    EXPECT_TRUE(accepts(files.backup, files.backup));
    EXPECT_FALSE(accepts(files.index, old_baseline)) << "the old baseline";
    EXPECT_FALSE(accepts(files.backup, old_backup)) << "the old copy";
}

TEST_F(IndexDigest, CommitWhoseDigestCannotBeWrittenLeavesTheBaseline) {
    two_scans();
    const IndexFiles files = index_files();
    const std::string baseline = bytes_of(files.index);
    ASSERT_EQ(index_open(260), INDEX_OPEN_DONE);
    ASSERT_EQ(index_check_file(1, "C:\\C.EXE", false), CHECK_CREATED);
    // The last good copy's digest, the first the commit writes, cannot be replaced.
    const std::string backup_digest = digest_file_of(files.backup);
    fs::remove(backup_digest);
    fs::create_directory(backup_digest);
    EXPECT_EQ(index_close(), INDEX_CLOSE_FAILED);
    EXPECT_EQ(bytes_of(files.index), baseline);
    fs::remove(backup_digest);
    EXPECT_EQ(index_open(260), INDEX_OPEN_DONE) << "the baseline still matches its digest";
    EXPECT_EQ(index_check_file(1, "C:\\C.EXE", false), CHECK_CREATED);
}

}  // namespace
}  // namespace scan_test
