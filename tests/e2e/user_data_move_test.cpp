// SPDX-License-Identifier: MIT
// The first run with --user-data takes the index, its last good copy and the report that runs in
// the home directory left there into the user data directory, once, and says so in the status list
// and on standard error; the moved index is the baseline. Nothing moves when the user data
// directory has an index of its own, when another copy holds the home index's lock (the run is
// refused), or when the move fails (status 3, every file where it was); a linked index moves as
// a link to the same file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* moved_text = "The index and its copies were moved from ";
constexpr const char* one_copy_line = "One Copy allowed: Only one copy of FILEWARD can be run\n";
const std::vector<std::string> home_files = {"fileward.idx", "fileward.idx.bak", "FILEWARD.RPT"};

// The working directory of the fixture is the home directory: runs without --user-data leave
// their files there, as a run from a terminal in the home directory does.
class UserDataMoveTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        store("Report", "1");
        store("Append", "1");
    }

    std::string data() const { return data_home() + "/fileward"; }
    std::string data_home() const { return env.tree().file("data"); }
    std::vector<std::string> user_environment() const {
        return {"HOME=" + work(), "XDG_DATA_HOME=" + data_home()};
    }

    // Two scans in the home directory: an index, its last good copy beside it and a report.
    void scan_in_home() {
        ASSERT_EQ(run_with({"--scan"}).status, 0);
        ASSERT_EQ(run_with({"--scan"}).status, 0);
    }
    RunResult scan_in_user_data() {
        return run_with({"--scan", "--user-data"}, View::headless, user_environment());
    }

    // Makes the user data directory's parent a link to a new directory on another file system
    // than the tree's, removed at the end of the test. False when there is none.
    bool data_on_another_file_system() {
        char pattern[] = "/dev/shm/fileward-e2e-XXXXXX";
        struct stat tree {};
        struct stat shm {};
        if (stat(env.tree().path().c_str(), &tree) != 0 || stat("/dev/shm", &shm) != 0 ||
            tree.st_dev == shm.st_dev || mkdtemp(pattern) == nullptr) {
            return false;
        }
        other_ = pattern;
        fs::create_symlink(other_, data_home());
        return true;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(work(), fs::perms::owner_all, ignored);
        if (!other_.empty()) {
            fs::remove_all(other_, ignored);
        }
    }

    // The bytes of every file in directory, by name.
    static std::map<std::string, std::string> files_of(const std::string& directory) {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
            if (!entry.is_symlink() && entry.is_regular_file()) {
                files[entry.path().filename().string()] = read_text(entry.path().string());
            }
        }
        return files;
    }

  private:
    std::string other_;  // the directory on another file system, or empty
};

TEST_F(UserDataMoveTest, HomeFilesMoveOnceAndTheMovedIndexIsTheBaseline) {
    scan_in_home();
    const std::map<std::string, std::string> before = files_of(work());
    for (const std::string& name : home_files) {
        ASSERT_TRUE(before.contains(name)) << name;
    }

    const RunResult moved = scan_in_user_data();
    ASSERT_EQ(moved.status, 0) << moved;
    const std::string line = moved_text + work() + " to " + data();
    EXPECT_TRUE(contains(moved.standard_error, "fileward: " + line + "\n")) << moved;
    EXPECT_TRUE(contains(moved.standard_output, " 0 new,")) << "the moved index was used";
    const std::string report = read_text(data() + "/FILEWARD.RPT");
    // The report was moved and appended to; its lines are cut at 79 characters.
    EXPECT_EQ(report.substr(0, before.at("FILEWARD.RPT").size()), before.at("FILEWARD.RPT"));
    EXPECT_TRUE(contains(report, "\n" + line.substr(0, 79))) << report;
    EXPECT_EQ(read_text(data() + "/fileward.idx.bak"), before.at("fileward.idx.bak"));
    for (const char* digest : {"fileward.idx.sum", "fileward.idx.bak.sum"}) {
        EXPECT_EQ(read_text(data() + "/" + digest), before.at(digest)) << digest;
    }
    EXPECT_TRUE(read_index(data() + "/fileward.idx").sound);
    EXPECT_TRUE(fs::is_empty(work())) << "the lock and every file left the home directory";

    write_text(drive_c("NEW.EXE"), "new");
    const RunResult again = scan_in_user_data();
    EXPECT_EQ(again.status, 4) << again << " (a new file since the baseline is a finding)";
    EXPECT_TRUE(contains(again.standard_output, " 1 new,")) << again;
    EXPECT_FALSE(contains(again.standard_error, " moved from ")) << again;
    EXPECT_FALSE(
        contains(read_text(data() + "/FILEWARD.RPT").substr(report.size()), " moved from "));
}

// An index of the user data directory, or its last good copy alone, is that directory's baseline:
// the home directory's files stay as they are, and so does it.
TEST_F(UserDataMoveTest, UserDataIndexOrItsCopyKeepsTheHomeFilesWhereTheyAre) {
    for (const char* own : {"fileward.idx", "fileward.idx.bak"}) {
        SCOPED_TRACE(own);
        fs::remove_all(data_home());
        fs::remove_all(work());
        fs::create_directories(work());
        ASSERT_EQ(scan_in_user_data().status, 0);
        ASSERT_EQ(scan_in_user_data().status, 0);
        for (const char* other : {"fileward.idx", "fileward.idx.bak"}) {
            if (std::string(other) != own) {
                fs::remove(data() + "/" + other);
            }
        }
        write_text(drive_c("NEW.EXE"), "new");
        scan_in_home();
        const std::map<std::string, std::string> home = files_of(work());
        const std::string kept = read_text(data() + "/" + own);

        const RunResult result = scan_in_user_data();
        EXPECT_EQ(result.status, 4) << result << " (a new file since the baseline is a finding)";
        EXPECT_FALSE(contains(result.standard_error, " moved from ")) << result;
        EXPECT_TRUE(contains(result.standard_output, " 1 new,")) << "its own baseline: " << result;
        EXPECT_EQ(files_of(work()), home);
        EXPECT_TRUE(read_index(data() + "/fileward.idx").sound);
        if (std::string(own) == "fileward.idx") {
            EXPECT_EQ(read_text(data() + "/fileward.idx.bak"), kept) << "the baseline before";
        }
        fs::remove(drive_c("NEW.EXE"));
    }
}

TEST_F(UserDataMoveTest, LinkedHomeIndexMovesAsALinkToTheSameFile) {
    const std::string store = env.tree().file("store");
    fs::create_directories(store);
    fs::create_symlink("../store/fileward.idx", index_path());
    scan_in_home();
    const std::map<std::string, std::string> stored = files_of(store);

    const RunResult moved = scan_in_user_data();
    ASSERT_EQ(moved.status, 0) << moved;
    EXPECT_TRUE(contains(moved.standard_error,
                         "The link to the index was moved from " + work() + " to " + data()))
        << moved;
    EXPECT_TRUE(contains(moved.standard_output, " 0 new,")) << moved;
    ASSERT_TRUE(fs::is_symlink(data() + "/fileward.idx"));
    EXPECT_EQ(fs::read_symlink(data() + "/fileward.idx"), store + "/fileward.idx");
    EXPECT_EQ(files_of(store).at("fileward.idx.bak"), stored.at("fileward.idx"))
        << "the scan's last good copy is beside the link's target";
    EXPECT_FALSE(fs::exists(fs::symlink_status(index_path())));
    EXPECT_TRUE(fs::is_regular_file(data() + "/FILEWARD.RPT"));
}

TEST_F(UserDataMoveTest, HomeIndexLockedByAnotherCopyRefusesTheRun) {
    scan_in_home();
    const std::map<std::string, std::string> home = files_of(work());
    // The test stands for a copy that works in the home directory with another runtime directory.
    const int lock = open((index_path() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);

    const RunResult refused = scan_in_user_data();
    close(lock);
    EXPECT_EQ(refused.status, 1) << refused;
    EXPECT_EQ(refused.standard_error, one_copy_line);
    EXPECT_EQ(files_of(work()), home);
    EXPECT_FALSE(fs::exists(data() + "/fileward.idx"));
}

// The user data directory on another file system: the files are copied there, and the originals
// removed once the copies are whole.
TEST_F(UserDataMoveTest, HomeFilesMoveAcrossFileSystems) {
    if (!data_on_another_file_system()) {
        GTEST_SKIP() << "no other file system to move to";
    }
    scan_in_home();
    const std::map<std::string, std::string> before = files_of(work());

    const RunResult moved = scan_in_user_data();
    ASSERT_EQ(moved.status, 0) << moved;
    EXPECT_TRUE(contains(moved.standard_output, " 0 new,")) << moved;
    EXPECT_TRUE(fs::is_empty(work()));
    const std::map<std::string, std::string> after = files_of(data());
    EXPECT_EQ(after.at("fileward.idx.bak"), before.at("fileward.idx"));
    EXPECT_EQ(after.at("FILEWARD.RPT").substr(0, before.at("FILEWARD.RPT").size()),
              before.at("FILEWARD.RPT"));
}

// The program runs as a user for whom file modes hold, so a file or directory can refuse it.
class FailedUserDataMoveTest : public UserDataMoveTest {
  protected:
    void SetUp() override {
        UserDataMoveTest::SetUp();
        run_as_unprivileged();
    }

    void expect_every_file_where_it_was(const RunResult& failed,
                                        const std::map<std::string, std::string>& home) {
        EXPECT_EQ(failed.status, 3) << failed;
        EXPECT_TRUE(contains(failed.standard_error, "fileward: could not scan: ")) << failed;
        EXPECT_EQ(files_of(work()), home);
        for (const std::string& name : home_files) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(data() + "/" + name))) << name;
        }
    }
};

// A home directory the program cannot change: nothing moves, nothing is scanned into an empty
// index, and the run ends with status 3 saying why.
TEST_F(FailedUserDataMoveTest, EveryFileStaysWhereItWasAndTheRunCannotScan) {
    scan_in_home();
    const std::map<std::string, std::string> home = files_of(work());
    fs::permissions(work(), fs::perms::owner_read | fs::perms::owner_exec);

    const RunResult failed = scan_in_user_data();
    expect_every_file_where_it_was(failed, home);
    EXPECT_TRUE(contains(
        failed.standard_error,
        "the index " + index_path() + " could not be moved to " + data() + ": Permission denied"))
        << failed;
}

// Across file systems the index is copied first; a last good copy that cannot be read then fails
// the move part way, and the index's copy is removed again.
TEST_F(FailedUserDataMoveTest, CopyThatFailsPartWayIsTakenBack) {
    if (!data_on_another_file_system()) {
        GTEST_SKIP() << "no other file system to move to";
    }
    scan_in_home();
    const std::map<std::string, std::string> home = files_of(work());
    fs::permissions(work() + "/fileward.idx.bak", fs::perms::none);
    struct stat tree {};
    ASSERT_EQ(stat(env.tree().path().c_str(), &tree), 0);
    ASSERT_EQ(chown(fs::read_symlink(data_home()).c_str(), tree.st_uid, tree.st_gid), 0);

    const RunResult failed = scan_in_user_data();
    fs::permissions(work() + "/fileward.idx.bak", fs::perms::owner_read | fs::perms::owner_write);
    expect_every_file_where_it_was(failed, home);
    EXPECT_TRUE(contains(failed.standard_error, "the last good copy " + index_path() + ".bak"))
        << failed;
    EXPECT_TRUE(fs::is_directory(data())) << "the move was tried";
}

}  // namespace
}  // namespace e2e
