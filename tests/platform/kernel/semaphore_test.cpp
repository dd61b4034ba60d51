// SPDX-License-Identifier: MIT
// Semaphores: system semaphore names across threads and processes, the safety of the lock
// directory, nesting requests and close, exclusive ownership, and set/clear/wait handover.
#include "platform/kernel/semaphores.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/lock_file.h"
#include "tests/platform/kernel/scoped_env.h"
#include "tests/support/case_name.h"

namespace {

// Runs the semaphore calls against a lock directory inside the fixture's own temporary tree, so a
// test can put files, links or wrong modes there before a create and look at what is left after
// it. A named system semaphore shows there as one file, and these tests compare the return code,
// the text of lock_problem and the files on disk with each other. Most tests about threads pass a
// null name, since only the handle matters to them. There, threads hand over by set, wait, request
// and clear, and are joined before the handle is closed, except where the close itself must wake
// the waiter.
class SemaphoreTest : public testing::Test {
  protected:
    // The lock directory the semaphores of this test use.
    std::string lock_directory() const { return env.tree().file("run") + "/fileward"; }

    // Makes the parent directory "run" but not lock_directory() itself, so a test can plant
    // something under that name first.
    TestEnvironment env;
};

TEST_F(SemaphoreTest, SystemNameExistsUntilClosedWhateverItsCase) {
    HSEM first = 0;
    HSEM second = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &first, "\\sem\\fileward.sem"), NO_ERROR);
    // Both spellings lead to the one file sem-fileward.sem, because the name is lowered before it
    // becomes a file name.
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &second, "\\SEM\\FILEWARD.SEM"), ERROR_ALREADY_EXISTS);
    // A refused create leaves the caller's handle as it was, so it cannot be mistaken for an open
    // one.
    EXPECT_EQ(second, 0u);
    EXPECT_TRUE(std::filesystem::exists(lock_directory() + "/sem-fileward.sem"));
    EXPECT_EQ(DosCloseSem(first), NO_ERROR);
    EXPECT_FALSE(std::filesystem::exists(lock_directory() + "/sem-fileward.sem"));
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &second, "\\SEM\\FILEWARD.SEM"), NO_ERROR);
    EXPECT_NE(second, first);  // handles are never given out twice
    EXPECT_EQ(DosCloseSem(second), NO_ERROR);
}

TEST_F(SemaphoreTest, NamesWithoutPrefixOrTooLongAreRefused) {
    HSEM sem = 0;
    // The last name is 5 + 252 = 257 characters. Its lock file name would be "sem-" and 252 more,
    // 256 bytes, one above the 255 that Linux file systems commonly allow.
    for (const std::string& name : {std::string("fileward.sem"), std::string("\\SEM\\"),
                                    std::string("\\PIPE\\x"), "\\SEM\\" + std::string(252, 'x')}) {
        EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, name.c_str()), ERROR_INVALID_NAME) << name;
    }
    // The prefix goes, letters are lowered, and the inner backslash and the blank become %5c and
    // %20, so the result is a single file name and not a path.
    EXPECT_EQ(lock_file_name("\\sem\\A\\b c.SEM"), "sem-a%5cb%20c.sem");
    // With "sem-" in front, ".." is an ordinary file name and no longer the parent directory.
    EXPECT_EQ(lock_file_name("\\SEM\\.."), "sem-..");
}

// A child process takes the name and then either ends normally or is killed; the name exists
// exactly while the child runs.
class HeldByChild : public SemaphoreTest, public testing::WithParamInterface<bool> {};

TEST_P(HeldByChild, NameIsReleasedWhenTheChildEnds) {
    const bool killed = GetParam();
    const char* name = "\\sem\\child-held.sem";
    // One pipe for each direction: the child's byte says that its create has been tried, the
    // parent's byte lets the child end. Without the first, the parent could ask for the name
    // before the child has it.
    int to_parent[2];
    int to_child[2];
    ASSERT_EQ(pipe(to_parent), 0);
    ASSERT_EQ(pipe(to_child), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HSEM sem = 0;
        // The result travels as a byte because an expectation that failed in the child would not
        // be counted in the parent process.
        char taken = DosCreateSem(CSEM_PUBLIC, &sem, name) == NO_ERROR ? 'y' : 'n';
        char go = 0;
        // The read keeps the child alive, and with it the name. When the child is to be killed
        // nothing is ever written, so it stays here until the signal.
        if (write(to_parent[1], &taken, 1) != 1 || read(to_child[0], &go, 1) < 0) {
            _exit(2);
        }
        // Ends without DosCloseSem and without exit handlers, so in both cases it is the end of
        // the process that must give the name back.
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(to_parent[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    HSEM sem = 0;
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, name), ERROR_ALREADY_EXISTS);
    if (killed) {
        kill(child, SIGKILL);
    } else {
        ASSERT_EQ(write(to_child[1], "g", 1), 1);
    }
    int status = 0;
    // The child must be gone before the name is tried again below; until then it may still hold
    // it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Reads as killed ? signaled : (exited && code 0). Exit code 2 means that a pipe call failed
    // in the child.
    EXPECT_EQ(killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0, true);
    for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) {
        close(fd);
    }
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, name), NO_ERROR);
    EXPECT_EQ(DosCloseSem(sem), NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Endings, HeldByChild, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Killed" : "Exited"; });

TEST_F(SemaphoreTest, LockDirectoryThatIsALinkIsRefused) {
    std::string elsewhere = env.tree().file("elsewhere");
    std::filesystem::create_directory(elsewhere);
    std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
    // The link's target would pass on its own, with the right owner and mode 0700, so only the
    // link can be the reason for the refusal.
    std::filesystem::create_directory_symlink(elsewhere, lock_directory());
    HSEM sem = 0;
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, "\\sem\\planted.sem"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(lock_problem(), lock_directory() + " is not a directory");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(SemaphoreTest, LockDirectoryOpenToOthersIsRefused) {
    std::filesystem::create_directory(lock_directory());
    // Set by chmod because the mode given by create_directory depends on the umask.
    chmod(lock_directory().c_str(), 0770);
    HSEM sem = 0;
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, "\\sem\\open.sem"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(lock_problem(), lock_directory() + " is open to other users (mode 0770)");
    chmod(lock_directory().c_str(), 0700);
    // The same directory is accepted once its mode is 0700: a refusal is not remembered, the next
    // create looks again.
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, "\\sem\\open.sem"), NO_ERROR);
    EXPECT_EQ(DosCloseSem(sem), NO_ERROR);
}

TEST_F(SemaphoreTest, PlantedLinkAsLockFileIsNotFollowed) {
    std::filesystem::create_directory(lock_directory());
    chmod(lock_directory().c_str(), 0700);
    std::string target = env.tree().file("victim");
    write_text(target, "keep");
    std::filesystem::create_symlink(target, lock_directory() + "/sem-link.sem");
    HSEM sem = 0;
    // A bad lock file gives ERROR_ACCESS_DENIED, a bad lock directory ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, "\\sem\\link.sem"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(lock_problem(), lock_directory() + "/sem-link.sem is a link");
    EXPECT_EQ(read_text(target), "keep");
}

// What else may sit under the lock directory's name or the lock file's: each is refused with its
// own problem, never taken for another holder of the name, and nothing is written through it.
struct PlantedCase {
    const char* name;
    bool lock_file;       // planted as the lock file; otherwise as the lock directory
    bool needs_root;      // gives the planted name to the user nobody
    const char* planted;  // "directory", "file", "fifo" or "hard link"
    const char* problem;  // what lock_problem says after the directory's or the file's path
};

class PlantedName : public SemaphoreTest, public testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedName, IsRefusedWithItsProblemAndLeftAsItWas) {
    const PlantedCase& planted = GetParam();
    if (planted.needs_root && geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const std::string outside = env.tree().file("outside");
    write_text(outside, "keep");
    std::string path = lock_directory();
    // When the lock file is the planted thing, the directory above it must be in order, or the
    // create would stop there and never reach the file.
    if (planted.lock_file) {
        std::filesystem::create_directory(path);
        chmod(path.c_str(), 0700);
        path += "/sem-planted.sem";
    }
    const std::string kind = planted.planted;
    if (kind == "directory") {
        std::filesystem::create_directory(path);
        chmod(path.c_str(), 0700);
    } else if (kind == "file") {
        write_text(path, "");
    } else if (kind == "fifo") {
        // Opening a fifo in one direction waits for the other end, so a create that opened it
        // plainly could hang here instead of failing.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else {
        // Takes every kind not matched above, so a misspelt kind in the table would also plant a
        // hard link.
        std::filesystem::create_hard_link(outside, path);
    }
    if (planted.needs_root) {
        // lchown changes the planted name itself and would not follow a link.
        ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
    }
    HSEM sem = 0;
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, "\\sem\\planted.sem"),
              planted.lock_file ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    // For FifoAsLockFile this is the path ending in /sem-planted.sem, then " is not a regular
    // file".
    EXPECT_EQ(lock_problem(), path + " " + planted.problem);
    EXPECT_EQ(read_text(outside), "keep");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedName,
    testing::Values(PlantedCase{"FileAsDirectory", false, false, "file", "is not a directory"},
                    PlantedCase{"OtherUsersDirectory", false, true, "directory",
                                "belongs to user 65534"},
                    PlantedCase{"FifoAsLockFile", true, false, "fifo", "is not a regular file"},
                    PlantedCase{"HardLinkAsLockFile", true, false, "hard link", "has other names"},
                    PlantedCase{"OtherUsersLockFile", true, true, "file", "belongs to user 65534"}),
    CaseName());

TEST_F(SemaphoreTest, LockFileLeftByACrashIsTakenOver) {
    std::filesystem::create_directory(lock_directory());
    chmod(lock_directory().c_str(), 0700);
    // The file is there but no process holds it: a file's presence alone must not count as a taken
    // name.
    write_text(lock_directory() + "/sem-stale.sem", "");
    HSEM sem = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, "\\sem\\stale.sem"), NO_ERROR);
    EXPECT_EQ(DosCloseSem(sem), NO_ERROR);
}

// The counter of running scan threads: one request per started thread, one clear per ended
// thread, and the close succeeds only after the last clear.
TEST_F(SemaphoreTest, OwnerRequestsNestAndCloseFailsWhileAnyRemain) {
    HSEM counter = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PRIVATE, &counter, "\\SEM\\counter.sem"), NO_ERROR);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(DosSemRequest(counter, SEM_IMMEDIATE_RETURN), NO_ERROR);
    }
    // Three requests stand. The clears leave 2 and then 1, and each time the close is refused and
    // the semaphore stays usable; the third clear, below, leaves none.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(DosSemClear(counter), NO_ERROR);
        EXPECT_EQ(DosCloseSem(counter), ERROR_SEM_IS_SET);
    }
    EXPECT_EQ(DosSemClear(counter), NO_ERROR);
    EXPECT_EQ(DosCloseSem(counter), NO_ERROR);
    EXPECT_EQ(DosSemClear(counter), ERROR_INVALID_HANDLE);
}

TEST_F(SemaphoreTest, OnlyTheOwnerClearsAnExclusiveSemaphore) {
    HSEM exclusive = 0;
    HSEM shared = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PRIVATE, &exclusive, nullptr), NO_ERROR);
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &shared, nullptr), NO_ERROR);
    ASSERT_EQ(DosSemRequest(exclusive, SEM_INDEFINITE_WAIT), NO_ERROR);
    ASSERT_EQ(DosSemRequest(shared, SEM_INDEFINITE_WAIT), NO_ERROR);
    // Both results start with the value that would fail the test, so they pass only if the thread
    // really stored what its calls returned.
    APIRET exclusive_clear = NO_ERROR;
    APIRET shared_clear = ERROR_NOT_OWNER;
    std::thread other([&] {
        exclusive_clear = DosSemClear(exclusive);
        shared_clear = DosSemClear(shared);
    });
    other.join();
    EXPECT_EQ(exclusive_clear, ERROR_NOT_OWNER);
    EXPECT_EQ(shared_clear, NO_ERROR);
    EXPECT_EQ(DosSemWait(shared, SEM_IMMEDIATE_RETURN), NO_ERROR);
    // The refused clear changed nothing: the semaphore is still set, and a wait that may not block
    // times out.
    EXPECT_EQ(DosSemWait(exclusive, SEM_IMMEDIATE_RETURN), ERROR_SEM_TIMEOUT);
    EXPECT_EQ(DosSemClear(exclusive), NO_ERROR);
    EXPECT_EQ(DosCloseSem(exclusive), NO_ERROR);
    EXPECT_EQ(DosCloseSem(shared), NO_ERROR);
}

// The launcher sets the semaphore and waits; the new thread copies what it needs and clears it.
TEST_F(SemaphoreTest, WaitReturnsOnlyAfterTheOtherThreadClears) {
    HSEM handover = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &handover, nullptr), NO_ERROR);
    for (int round = 0; round < 50; ++round) {
        // Must come before the thread starts. If it came later, the wait could return at once and
        // shared be overwritten before it was copied.
        ASSERT_EQ(DosSemSet(handover), NO_ERROR);
        int shared = round;
        int copied = -1;
        std::thread worker([&] {
            copied = shared;
            DosSemClear(handover);
        });
        ASSERT_EQ(DosSemWait(handover, SEM_INDEFINITE_WAIT), NO_ERROR);
        shared = -2;  // the worker has copied before the wait returned
        worker.join();
        EXPECT_EQ(copied, round);
    }
    EXPECT_EQ(DosSemSet(handover), NO_ERROR);
    // Nobody clears this last set, so the wait has to end by its own limit.
    EXPECT_EQ(DosSemWait(handover, 20), ERROR_SEM_TIMEOUT);
    EXPECT_EQ(DosCloseSem(handover), NO_ERROR);
}

TEST_F(SemaphoreTest, RequestsOfDifferentThreadsExcludeEachOther) {
    HSEM lock = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &lock, nullptr), NO_ERROR);
    long total = 0;  // guarded by lock only: a race shows under ThreadSanitizer
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                DosSemRequest(lock, SEM_INDEFINITE_WAIT);
                // A read and a write in two steps: if two threads overlapped, an addition could be
                // lost and the total fall below 4 * 2000 = 8000.
                total = total + 1;
                DosSemClear(lock);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total, 8000);
    EXPECT_EQ(DosCloseSem(lock), NO_ERROR);
}

TEST_F(SemaphoreTest, CloseWakesWaitersWithInvalidHandle) {
    HSEM sem = 0;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &sem, nullptr), NO_ERROR);
    // Without this the wait would find the semaphore clear and return NO_ERROR at once.
    ASSERT_EQ(DosSemSet(sem), NO_ERROR);
    std::atomic<APIRET> waited{NO_ERROR};
    std::thread waiter([&] { waited = DosSemWait(sem, SEM_INDEFINITE_WAIT); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // most often already waiting
    EXPECT_EQ(DosCloseSem(sem), NO_ERROR);
    waiter.join();
    // The waiter either was already waiting or found the handle closed: never NO_ERROR.
    EXPECT_EQ(waited.load(), ERROR_INVALID_HANDLE);
}

TEST_F(SemaphoreTest, UnknownHandlesAndBadArgumentsAreRefused) {
    // 0 is what the tests' handles hold before a create, so it must never pass for an open
    // semaphore.
    EXPECT_EQ(DosSemSet(0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosSemWait(12345678, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosSemRequest(12345678, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseSem(12345678), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCreateSem(CSEM_PUBLIC, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    HSEM sem = 0;
    // 7 is neither CSEM_PRIVATE nor CSEM_PUBLIC.
    EXPECT_EQ(DosCreateSem(7, &sem, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
