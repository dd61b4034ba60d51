// SPDX-License-Identifier: MIT
// The main window's tray icon: the rule for when it is shown, and the program's countdown told
// through the progress. Showing a real icon needs a desktop's tray, which the offscreen
// platform has not: that part is skipped there.
#include <QSystemTrayIcon>

#include "platform/qt/tray_icon.h"
#include "platform/window/input.h"
#include "program_fixture.h"

namespace qt_test {
namespace {

TEST(TrayTest, ShownOnlyMinimisedWithTheTimerOnAndATray) {
    winmodel::ScanProgress on;
    on.minutes_to_next_scan = 30;
    const winmodel::ScanProgress off;
    winmodel::ScanProgress running;
    running.running = true;
    struct Case {
        bool tray;
        bool minimized;
        const winmodel::ScanProgress& progress;
        bool shown_now;
        bool want;
    };
    const Case cases[] = {
        {true, true, on, false, true},       {true, true, on, true, true},
        {false, true, on, false, false},      // no tray on this desktop
        {true, false, on, true, false},       // restored: it goes away
        {true, true, off, true, false},       // the timer turned off
        {true, true, running, true, true},    // the countdown's scan keeps it
        {true, true, running, false, false},  // a scan with the icon not shown: none
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(qtview::tray_icon_wanted(c.tray, c.minimized, c.progress, c.shown_now), c.want)
            << "case " << i;
    }
}

using TrayProgramTest = ProgramTest;

// The program tells the tray its countdown through the progress, and the icon says it.
TEST_F(TrayProgramTest, TrayTellsTheProgramsCountdown) {
    store("Timer", "1");
    store("HrsInterval", "2");
    store("MinInterval", "5");
    winmodel::ScanProgress progress;
    QString tip;
    bool tray_shown = false;
    const int code = run_program_with(
        {shown(0), [&] { return winmodel::query_progress(main_window(), progress); },
         [&] {
             view->queue_input([] { winmodel::minimize_frame(main_window()); });
             return true;
         },
         [&] {
             qtview::TrayIcon* tray = frame(main_window())->tray();
             tray->update(progress);
             tray_shown = tray->shown_icon() != nullptr;
             tip = tray_shown ? tray->shown_icon()->toolTip() : QString();
             return true;
         },
         [&] {
             view->queue_input([] { winmodel::restore_frame(main_window()); });
             return true;
         },
         [&] {
             qtview::TrayIcon* tray = frame(main_window())->tray();
             tray->update(winmodel::ScanProgress{});
             return tray->shown_icon() == nullptr;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(progress.minutes_to_next_scan, 125);
    EXPECT_EQ(progress.tray_text, "Next scan in 2:05");
    EXPECT_EQ(tray_shown, QSystemTrayIcon::isSystemTrayAvailable());
    if (tray_shown) {
        EXPECT_EQ(tip, QStringLiteral("Next scan in 2:05"));
    }
}

}  // namespace
}  // namespace qt_test
