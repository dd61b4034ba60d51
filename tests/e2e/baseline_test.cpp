// SPDX-License-Identifier: MIT
// The baseline of the built program moves only when a scan finishes: scans killed at random
// moments never absorb a change or a new file; two copies with different runtime directories
// never scan one index at once; a linked index keeps pointing at its target, with its files
// beside it; a missing index comes back from the last good copy; damage after damage is kept.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class BaselineTest : public FilewardTest {
  protected:
    // A file whose CRC takes minutes (a sparse file of 1 TiB), so a scan lasts until it is
    // stopped. False when the file system cannot hold it.
    bool add_endless_file() {
        const int big = open(drive_c("BIG.EXE").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        const bool grown = big >= 0 && ftruncate(big, off_t{1} << 40) == 0;
        if (big >= 0) {
            close(big);
        }
        return grown;
    }
    std::vector<std::string> damaged_copies() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(work())) {
            if (entry.path().filename().string().starts_with("fileward.idx.damaged-")) {
                names.push_back(entry.path().string());
            }
        }
        return names;
    }
};

// Ten kills at seeded random moments of scans that follow a change and a new file, Replace on and
// off by turns: the full scan after each one reports both.
TEST_F(BaselineTest, KilledScansNeverAbsorbAChangeOrANewFile) {
    for (int d = 0; d < 20; ++d) {
        fs::create_directories(drive_c("d" + std::to_string(d)));
        for (int i = 0; i < 50; ++i) {
            write_text(drive_c("d" + std::to_string(d) + "/F" + std::to_string(i) + ".EXE"),
                       std::to_string(d * 100 + i));
        }
    }
    unattended();
    ASSERT_EQ(run(View::headless).status, 0);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment_ms(0, 150);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        store("Replace", round % 2 == 0 ? "1" : "0");
        write_text(drive_c("A.EXE"), "changed in round " + std::to_string(round));
        const std::string added = "NEW" + std::to_string(round) + ".EXE";
        write_text(drive_c("d7/" + added), "new in round " + std::to_string(round));
        if (!add_endless_file()) {
            GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
        }
        {
            const auto program = start(View::headless);
            ASSERT_TRUE(wait_for_path(*program, index_path() + ".work"));
            std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
            program->send(SIGKILL);
            EXPECT_EQ(program->finish().status, 128 + SIGKILL);
        }
        fs::remove(drive_c("BIG.EXE"));
        const RunResult full = run(View::headless);
        EXPECT_EQ(full.status, 4) << full;
        const std::string lines = report();
        EXPECT_TRUE(contains(lines, "Warning: The CRC has changed for A.EXE")) << lines;
        EXPECT_TRUE(contains(lines, "CRC entry created for C:\\d7\\" + added + " ")) << lines;
        EXPECT_TRUE(read_index(index_path()).sound);
    }
}

// A copy started by cron and one from the desktop have different runtime directories; they meet
// at the index's own lock, and one of them is refused with the one-copy message.
TEST_F(BaselineTest, CopiesWithDifferentRuntimeDirectoriesNeverBothScan) {
    unattended();
    if (!add_endless_file()) {
        GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
    }
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<FilewardRun>> copies;
        for (const char* name : {"run-a", "run-b"}) {
            const std::string runtime = env.tree().file(name);
            fs::create_directories(runtime);
            fs::permissions(runtime, fs::perms::owner_all);
            copies.push_back(start(View::headless, {"XDG_RUNTIME_DIR=" + runtime}));
        }
        // The refused copy ends by itself; the other scans until it is stopped.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
        while (!copies[0]->ended() && !copies[1]->ended() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const size_t refused = copies[0]->ended() ? 0 : 1;
        const RunResult refusal = copies[refused]->finish();
        EXPECT_EQ(refusal.status, 1) << refusal;
        EXPECT_TRUE(contains(refusal.standard_error, "Only one copy of FILEWARD can be run"))
            << refusal;
        ASSERT_TRUE(wait_for_path(*copies[1 - refused], index_path() + ".work"));
        copies[1 - refused]->send(SIGTERM);
        const RunResult scanner = copies[1 - refused]->finish();
        // A scan stopped before its end is a failure; files an earlier round's stopped scan did
        // not reach are new beside its index, so findings may come with it (6).
        EXPECT_TRUE(scanner.status == 5 || scanner.status == 6)
            << scanner << " (a scan stopped before its end is a failure)";
        EXPECT_TRUE(read_index(index_path()).sound);
    }
}

// A linked index is the link's target: it is created there, its work copy and last good copy live
// beside it, and the link stays a link.
TEST_F(BaselineTest, LinkedIndexKeepsPointingAtItsTarget) {
    const std::string store_dir = env.tree().file("store");
    fs::create_directories(store_dir);
    fs::create_symlink("../store/fileward.idx", index_path());
    unattended();
    ASSERT_EQ(run(View::headless).status, 0);
    ASSERT_TRUE(fs::is_regular_file(store_dir + "/fileward.idx"));
    write_text(drive_c("A.EXE"), "changed");
    const RunResult second = run(View::headless);
    EXPECT_EQ(second.status, 4) << second;
    EXPECT_TRUE(contains(report(), "Warning: The CRC has changed for A.EXE")) << report();
    EXPECT_TRUE(fs::is_symlink(index_path()));
    EXPECT_EQ(fs::read_symlink(index_path()), "../store/fileward.idx");
    EXPECT_TRUE(fs::is_regular_file(store_dir + "/fileward.idx.bak"));
    for (const char* beside : {"/fileward.idx.bak", "/fileward.idx.work", "/fileward.idx.lock"}) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(work() + beside))) << beside;
    }
}

TEST_F(BaselineTest, MissingIndexIsRestoredFromTheLastGoodCopy) {
    unattended();
    ASSERT_EQ(run(View::headless).status, 0);
    ASSERT_EQ(run(View::headless).status, 0);
    fs::remove(index_path());
    const RunResult restored = run(View::headless);
    EXPECT_EQ(restored.status, 0) << restored;
    EXPECT_TRUE(
        contains(report(), "The index was missing and has been restored from the last scan"))
        << report();
    EXPECT_FALSE(contains(report(), "CRC entry created")) << report();
}

TEST_F(BaselineTest, DamageAfterDamageKeepsEveryDamagedCopy) {
    unattended();
    ASSERT_EQ(run(View::headless).status, 0);
    ASSERT_EQ(run(View::headless).status, 0);
    for (const char* junk : {"first damage", "second damage"}) {
        // The header's page size (512) and height (0), with the check word and the rest wrong.
        std::string damaged = std::string(600, junk[0]) + junk;
        damaged[0] = damaged[22] = damaged[23] = '\0';
        damaged[1] = '\2';
        write_text(index_path(), damaged);
        const RunResult restored = run(View::headless);
        EXPECT_EQ(restored.status, 0) << restored;
        EXPECT_TRUE(
            contains(report(), "The index was damaged and has been restored from the last scan"))
            << report();
    }
    std::vector<std::string> kept;
    for (const std::string& name : damaged_copies()) {
        kept.push_back(read_text(name).substr(600));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first damage", "second damage"}));
}

}  // namespace
}  // namespace e2e
