// SPDX-License-Identifier: MIT
// The single instance: a second copy, while the test or a running copy holds the lock, is refused
// with status 1, headless at once with its one line, in the Qt window when its box is ended by a
// signal; and the copy that holds the lock runs on.
#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/kernel/dos.h"
#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

constexpr const char* one_copy_line = "One Copy allowed: Only one copy of FILEWARD can be run\n";

// The test holds the lock, standing for the copy that runs.
class SecondCopyTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        unattended();
        ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &running, "\\sem\\fileward.sem"), NO_ERROR);
    }
    void TearDown() override { DosCloseSem(running); }

    HSEM running = 0;
};

TEST_F(SecondCopyTest, HeadlessCopyIsRefusedWithItsOneLine) {
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.standard_error, one_copy_line);
    EXPECT_FALSE(std::filesystem::exists(index_path())) << "nothing was scanned";
}

TEST_F(SecondCopyTest, WindowCopyWaitsOnItsBoxUntilSignalledThenEndsWithOne) {
    SKIP_WITHOUT_VIEW(View::offscreen);
    const auto program = start(View::offscreen);
    ASSERT_TRUE(program->wait_until_signals_blocked()) << program->finish();
    settle();
    EXPECT_FALSE(program->ended()) << "the box waits for its click";
    program->send(SIGTERM);
    const RunResult result = program->finish();
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_TRUE(contains(result.standard_error, "fileward: another copy is running")) << result;
    EXPECT_FALSE(std::filesystem::exists(index_path())) << "nothing was scanned";
}

using RunningCopyTest = FilewardTest;

TEST_F(RunningCopyTest, SecondCopyIsRefusedWhileFirstWaitsOnItsTimer) {
    store("Timer", "1");
    const auto first = start(View::headless);
    ASSERT_TRUE(wait_for_path(*first, lock_path())) << first->finish();

    const RunResult second = run(View::headless);
    EXPECT_EQ(second.status, 1) << second;
    EXPECT_EQ(second.standard_error, one_copy_line);

    EXPECT_FALSE(first->ended()) << "the first copy runs on";
    first->send(SIGTERM);
    EXPECT_EQ(first->finish().status, 0);
}

}  // namespace
}  // namespace e2e
