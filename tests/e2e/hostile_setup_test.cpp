// SPDX-License-Identifier: MIT
// What another user of the machine, or a damaged configuration, can set up before a run: a
// working directory others can write (refused to root), a lock directory squatted or replaced and
// a lock file that is no file of ours (never taken for another copy), and profile values the
// program cannot use (named, and their defaults serve).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

constexpr uid_t nobody_id = 65534;

bool is_empty_directory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_empty(path, error) && !error;
}

// --- Root and its working directory ---

enum class Where { current, directory_option, user_data };

struct DirectoryCase {
    const char* name;
    Where where;
    mode_t mode;
    gid_t group;
    bool refused;
};

class RootWorkingDirectory : public FilewardTest,
                             public testing::WithParamInterface<DirectoryCase> {};

TEST_P(RootWorkingDirectory, OthersCanWriteItIsRefusedBeforeAnythingIsOpened) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the check is made for root only";
    }
    const DirectoryCase& c = GetParam();
    const std::string data_home = env.tree().file("data");
    const std::string directory = c.where == Where::current            ? work()
                                  : c.where == Where::directory_option ? env.tree().file("other")
                                                                       : data_home + "/fileward";
    std::filesystem::create_directories(directory);
    ASSERT_EQ(chown(directory.c_str(), 0, c.group), 0);
    ASSERT_EQ(chmod(directory.c_str(), c.mode), 0);
    std::vector<std::string> arguments{"--scan"};
    if (c.where == Where::directory_option) {
        arguments.insert(arguments.end(), {"-C", directory});
    } else if (c.where == Where::user_data) {
        arguments.push_back("--user-data");
    }
    const RunResult result =
        run_with(arguments, View::headless, {"XDG_DATA_HOME=" + data_home, "HOME=" + work()});
    if (!c.refused) {
        EXPECT_EQ(result.status, 0) << result;
        EXPECT_TRUE(std::filesystem::exists(directory + "/fileward.idx"));
        return;
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
    EXPECT_EQ(result.status, 3) << result;
    EXPECT_EQ(result.standard_error, "fileward: the working directory " + directory + " (mode " +
                                         mode +
                                         ") can be written by other users: as root, work in a "
                                         "directory only root can write, such as -C "
                                         "/var/lib/fileward\n");
    EXPECT_TRUE(is_empty_directory(directory)) << "nothing is made in it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootWorkingDirectory,
    testing::Values(DirectoryCase{"CurrentWorldWritable", Where::current, 0777, 0, true},
                    DirectoryCase{"OptionWorldWritable", Where::directory_option, 0777, 0, true},
                    DirectoryCase{"OptionSticky", Where::directory_option, 01777, 0, true},
                    DirectoryCase{"UserDataWorldWritable", Where::user_data, 0777, 0, true},
                    DirectoryCase{"OtherGroupWritable", Where::directory_option, 0770, nobody_id,
                                  true},
                    DirectoryCase{"RootGroupWritable", Where::directory_option, 0770, 0, false},
                    DirectoryCase{"OnlyRootWrites", Where::current, 0755, nobody_id, false}),
    CaseName());

using OrdinaryUserWorkingDirectory = FilewardTest;

TEST_F(OrdinaryUserWorkingDirectory, WorldWritableIsNotRefused) {
    run_as_unprivileged();
    ASSERT_EQ(chmod(work().c_str(), 0777), 0);
    const RunResult result = run_with({"--scan"});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_TRUE(std::filesystem::exists(index_path()));
}

// --- The runtime lock ---

// The lock directory without XDG_RUNTIME_DIR, squatted by another user before the run: the run is
// never "another copy". Root does not look in /tmp at all while /run is there; an ordinary user
// is told and goes on with the index lock.
class SquattedLockDirectory : public FilewardTest {
  protected:
    // Makes path a directory owned by owner (mode 0700) for the length of the test, or gives an
    // existing one to owner and back at the end.
    void squat(const std::string& path, uid_t owner) {
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0) {
            ASSERT_TRUE(S_ISDIR(status.st_mode)) << path << " is there and no directory";
            old_owner_ = status.st_uid;
            old_group_ = status.st_gid;
        } else {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        }
        squatted_ = path;
        ASSERT_EQ(lchown(path.c_str(), owner, owner), 0);
    }
    void TearDown() override {
        if (squatted_.empty()) {
            return;
        }
        if (old_owner_ >= 0) {
            lchown(squatted_.c_str(), static_cast<uid_t>(old_owner_), old_group_);
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(squatted_, ignored);
        }
    }

    std::string squatted_;
    long old_owner_ = -1;
    gid_t old_group_ = 0;
};

TEST_F(SquattedLockDirectory, RootRunsWhileAnotherUserHoldsItsTemporaryName) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "squatting root's name needs root to make it another user's";
    }
    squat("/tmp/fileward-0", nobody_id);
    const RunResult result = run_with({"--scan"}, View::headless, {"XDG_RUNTIME_DIR="});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_FALSE(contains(result.standard_error, "Only one copy")) << result;
    EXPECT_TRUE(std::filesystem::exists(index_path()));
}

TEST_F(SquattedLockDirectory, OrdinaryUserIsToldAndRunsWithTheIndexLock) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "squatting another user's name needs root";
    }
    run_as_unprivileged();
    const std::string name = "/tmp/fileward-" + std::to_string(nobody_id);
    if (std::filesystem::exists("/run/user/" + std::to_string(nobody_id))) {
        GTEST_SKIP() << "the user nobody has a runtime directory here";
    }
    squat(name, 0);
    const RunResult result = run_with({"--scan"}, View::headless, {"XDG_RUNTIME_DIR="});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_TRUE(contains(
        result.standard_error,
        "fileward: " + name + " belongs to user 0: the run goes on without the runtime lock"))
        << result;
    EXPECT_TRUE(std::filesystem::exists(index_path()));
}

// What sits in the runtime directory under the lock's names. A lock directory that is no
// directory is said and passed by; a lock file that is no regular file refuses the run.
struct LockCase {
    const char* name;
    bool lock_file;    // planted as the lock file; otherwise as the lock directory
    const char* kind;  // "file", "fifo" or "link"
    int status;
    const char* said;  // after the planted name's path
};

class PlantedLock : public FilewardTest, public testing::WithParamInterface<LockCase> {};

TEST_P(PlantedLock, IsNamedAndNeverTakenForAnotherCopy) {
    const LockCase& c = GetParam();
    const std::string directory = env.tree().file("run/fileward");
    const std::string victim = env.tree().file("victim");
    write_text(victim, "keep");
    std::string path = directory;
    if (c.lock_file) {
        std::filesystem::create_directory(directory);
        ASSERT_EQ(chmod(directory.c_str(), 0700), 0);
        path = lock_path();
    }
    const std::string kind = c.kind;
    if (kind == "file") {
        write_text(path, "");
    } else if (kind == "fifo") {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else {
        std::filesystem::create_symlink(victim, path);
    }
    const RunResult result = run_with({"--scan"});
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.status, c.status) << result;
    EXPECT_TRUE(contains(result.standard_error, path + " " + c.said)) << result;
    EXPECT_FALSE(contains(result.standard_error, "Only one copy")) << result;
    EXPECT_EQ(std::filesystem::exists(index_path()), c.status == 0);
    EXPECT_EQ(read_text(victim), "keep");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLock,
    testing::Values(LockCase{"FileAsDirectory", false, "file", 0,
                             "is not a directory: the run goes on"},
                    LockCase{"LinkAsDirectory", false, "link", 0, "is not a directory"},
                    LockCase{"FifoAsLockFile", true, "fifo", 3, "is not a regular file"},
                    LockCase{"LinkAsLockFile", true, "link", 3, "is a link"}),
    CaseName());

// --- Profile values ---

struct ProfileCase {
    const char* name;
    std::string profile;  // the [FILEWARD] section's lines after its header
    int status;
    const char* said;
    bool report;  // FILEWARD.RPT is written (also after a scan with nothing to scan)
};

class UnusableProfileValue : public FilewardTest,
                             public testing::WithParamInterface<ProfileCase> {};

TEST_P(UnusableProfileValue, IsNamedAndTheRunGoesOnWithTheDefault) {
    const ProfileCase& c = GetParam();
    write_text(env.config_directory() + "/profile.ini", "[FILEWARD]\nReport=1\n" + c.profile);
    const RunResult result = run_with({"--scan"});
    EXPECT_EQ(result.status, c.status) << result;
    EXPECT_TRUE(contains(result.standard_error, c.said)) << result;
    EXPECT_EQ(std::filesystem::exists(work() + "/FILEWARD.RPT"), c.report);
    EXPECT_FALSE(std::filesystem::exists(work() + "/fileward.idx.work")) << "no work copy left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableProfileValue,
    testing::Values(ProfileCase{"EmptyFile", "File=\n", 0, "the profile's File is empty", true},
                    ProfileCase{"LongFile", "File=" + std::string(5000, 'r') + "\n", 0,
                                "File is longer than 254 characters", true},
                    ProfileCase{"NulInFile", std::string("File=A\0B\n", 9), 0,
                                "profile.ini is damaged", true},
                    ProfileCase{"BinaryFile", "File=\x01\xfe\x1b[2J\n", 0,
                                "File holds a control character", true},
                    ProfileCase{"BackslashExtension", "NumOfExt=1\nEXT0=\\\n", 3,
                                "could not scan: there is no extension to scan", true},
                    ProfileCase{"CountWithKeysMissing", "NumOfExt=99\nEXT0=EXE\n", 0,
                                "EXT1, EXT2, EXT3", true}),
    CaseName());

}  // namespace
}  // namespace e2e
