// SPDX-License-Identifier: MIT
// The scan's progress in the main window: while a scan runs the progress names the files checked
// so far and the directory being walked; after it, the status bar has the scan's summary, and
// the minimised window's title carries it after the program's title.
#include <QLabel>
#include <QRegularExpression>

#include "app/run_outcome.h"
#include "app/scan_progress.h"
#include "program_fixture.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"

namespace qt_test {
namespace {

using ProgressTest = ProgramTest;

TEST_F(ProgressTest, RunningScanShowsItsCountAndDirectoryThenItsSummary) {
    reset_run_outcome();
    reset_scan_tally();
    scan_progress(0);  // the run as it starts: nothing yet
    EXPECT_EQ(winmodel::progress_line(scan_progress(0)), "");

    scan_active = 1;
    scan_tally.checked = 41;
    note_walked_directory("C:\\usr\\bin");
    const winmodel::ScanProgress running = scan_progress(0);
    EXPECT_TRUE(running.running);
    EXPECT_EQ(winmodel::progress_line(running), "41 files checked - C:\\usr\\bin");
    EXPECT_EQ(winmodel::progress_title(running), "scanning, 41 files checked");

    // The end of scan: scan_active cleared, the scan counted with its seconds.
    scan_active = 0;
    scan_tally.checked = 42;
    scan_tally.created = 2;
    scan_tally.changed = 1;
    ++run_outcome.scans;
    run_outcome.seconds += 1.25;
    const winmodel::ScanProgress ended = scan_progress(0);
    EXPECT_FALSE(ended.running);
    EXPECT_EQ(winmodel::progress_line(ended),
              "42 files checked, 2 new, 1 changed, 0 removed, 0 failures, 1.2 s");
    EXPECT_EQ(winmodel::progress_title(ended),
              "42 files checked, 1 changed, 0 removed, 0 failures");
    reset_scan_tally();
    reset_run_outcome();
}

TEST_F(ProgressTest, StatusBarHasTheSummaryAndTheMinimisedTitleCarriesIt) {
    prepare_scan_of_drive_c();
    QString line;
    QString minimised_title;
    QString restored_title;
    const QRegularExpression summary(QStringLiteral(
        "^2 files checked, 2 new, 0 changed, 0 removed, 0 failures, [0-9]+\\.[0-9] s$"));
    const int code = run_program_with(
        {shown(0), click(0, start_button_id), scan_ended(),
         [&] {
             line = frame(main_window())->progress_label()->text();
             return summary.match(line).hasMatch();
         },
         [&] {
             frame(main_window())->showMinimized();
             return true;
         },
         [&] {
             minimised_title = frame(main_window())->windowTitle();
             return winmodel::state_of<winmodel::FrameState>(main_window())->minimized;
         },
         [&] {
             frame(main_window())->showNormal();
             return true;
         },
         [&] {
             restored_title = frame(main_window())->windowTitle();
             return !winmodel::state_of<winmodel::FrameState>(main_window())->minimized;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(summary.match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(minimised_title.toStdString(),
              " - Fileward: 2 files checked, 0 changed, 0 removed, 0 failures");
    EXPECT_EQ(restored_title.toStdString(), " - Fileward");
}

}  // namespace
}  // namespace qt_test
