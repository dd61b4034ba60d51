// SPDX-License-Identifier: MIT
// The exit signals, headless and in the Qt window: SIGTERM, SIGINT or SIGHUP end a copy waiting
// on its timer without asking anything and without saving the settings; SIGTERM halts a running
// scan as Cancel does, with its report and a sound index; a second signal ends the program at
// once; and the index of a copy ended by a signal is the next run's baseline.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

void expect_nothing_asked(const RunResult& result) {
    EXPECT_FALSE(contains(result.standard_error, "Do you really want to exit?")) << result;
    EXPECT_FALSE(contains(result.standard_error, "Save Changes")) << result;
}

std::string signal_name(int number) {
    switch (number) {
        case SIGTERM:
            return "Sigterm";
        case SIGINT:
            return "Sigint";
        case SIGHUP:
            return "Sighup";
        default:
            return std::to_string(number);
    }
}

using WaitingSignalTest = ViewCaseTest<int>;

TEST_P(WaitingSignalTest, SignalEndsCopyWaitingOnItsTimerAskingNothing) {
    const auto [view, signal_number] = GetParam();
    store("Timer", "1");  // the default interval: 1 hour 30 minutes
    const std::string profile = read_text(env.config_directory() + "/profile.ini");
    const RunResult result = run_until_signal(view, signal_number);
    EXPECT_EQ(result.status, 0) << result;
    expect_nothing_asked(result);
    if (view == View::headless) {
        EXPECT_EQ(result.standard_error, "");
    }
    EXPECT_EQ(read_text(env.config_directory() + "/profile.ini"), profile) << "nothing saved";
    EXPECT_FALSE(std::filesystem::exists(index_path())) << "it waited: no scan ran";
}

INSTANTIATE_TEST_SUITE_P(ViewsAndSignals, WaitingSignalTest,
                         testing::Combine(every_view(), testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const testing::TestParamInfo<std::tuple<View, int>>& info) {
                             return view_name(std::get<0>(info.param)) +
                                    signal_name(std::get<1>(info.param));
                         });

// A scan that lasts: drive C holds BIG.EXE, a sparse file of 1 TiB whose CRC takes minutes,
// among small files.
class ScanSignalTest : public FilewardTest, public testing::WithParamInterface<View> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_VIEW(GetParam());
        FilewardTest::SetUp();
        write_text(drive_c("C.EXE"), "third");
        write_text(drive_c("sub/D.DLL"), "fourth");
        if (!make_long_file("BIG.EXE")) {
            GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
        }
        unattended();
    }

    // Starts the program and waits until its scan runs: the index's work copy is made just
    // before the scan threads start.
    std::unique_ptr<FilewardRun> start_scan() {
        auto program = start(GetParam());
        EXPECT_TRUE(wait_for_path(*program, index_path() + ".work")) << "the scan did not start";
        return program;
    }
};

TEST_P(ScanSignalTest, SigtermHaltsScanAsCancelWithReportAndSoundIndex) {
    const auto program = start_scan();
    program->send(SIGTERM);
    const RunResult result = program->finish();
    EXPECT_EQ(result.status, 5) << result << " (a halted scan is a failure)";
    expect_nothing_asked(result);
    const std::string lines = report();
    EXPECT_TRUE(contains(lines, "Checksum halted - Cancel has been pressed")) << lines;
    EXPECT_TRUE(contains(lines, "Scan ended at")) << lines;
    const IndexContents index = read_index(index_path());
    EXPECT_TRUE(index.sound) << index.problem;
    EXPECT_FALSE(index.entries.contains("C:\\BIG.EXE")) << "its CRC was never finished";
}

// Two signals of one kind may merge into one, so the test sends SIGINT and SIGTERM while the
// program is stopped: both are pending together when it goes on, and the second taken, SIGTERM,
// ends it at once in the middle of the halted scan.
TEST_P(ScanSignalTest, SecondSignalEndsAtOnceWithItsNumber) {
    const auto program = start_scan();
    program->send(SIGSTOP);
    program->send(SIGINT);
    program->send(SIGTERM);
    program->send(SIGCONT);
    const RunResult result = program->finish();
    EXPECT_EQ(result.status, 128 + SIGTERM) << result;
}

INSTANTIATE_TEST_SUITE_P(Views, ScanSignalTest, every_view(), view_case_name);

// The index of a copy that scanned at its start and was then ended by SIGTERM, in its scan or
// while waiting on its timer, is the baseline of the next run.
using SignalAfterScanTest = FilewardTest;

TEST_F(SignalAfterScanTest, SigtermAfterStartScanKeepsIndexForNextRun) {
    store("Start", "1");
    store("Timer", "1");
    store("Report", "1");
    // The report is written when the scan at the start has ended; the signal comes after it.
    const auto program = start(View::headless);
    ASSERT_TRUE(wait_for_path(*program, work() + "/FILEWARD.RPT")) << program->finish();
    program->send(SIGTERM);
    const RunResult result = program->finish();
    EXPECT_EQ(result.status, 0) << result;
    expect_nothing_asked(result);
    store("Timer", "0");
    unattended();
    const RunResult next = run(View::headless);
    EXPECT_EQ(next.status, 0) << next;
    EXPECT_FALSE(contains(report(), "A new B+Tree was created")) << report();
}

}  // namespace
}  // namespace e2e
