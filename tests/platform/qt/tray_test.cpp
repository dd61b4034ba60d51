// The main window's tray icon: its tooltip from the countdown text and the scan's progress, and
// the rule for when it is shown. Showing a real icon needs a desktop's tray, which the offscreen
// platform has not: that part is skipped there.
#include <QSystemTrayIcon>

#include "app/countdown.h"
#include "platform/qt/tray_icon.h"
#include "platform/window/input.h"
#include "program_fixture.h"

namespace qt_test {
namespace {

std::string countdown(unsigned long minutes) {
    char text[64];
    format_countdown(minutes, text, sizeof text);
    return text;
}

TEST(TrayTest, TooltipSaysWhenTheNextScanStarts) {
    winmodel::ScanProgress idle;
    winmodel::ScanProgress scanning;
    scanning.running = true;
    scanning.checked = 1208;
    struct Case {
        std::string text;
        const winmodel::ScanProgress& progress;
        const char* want;
    };
    const Case cases[] = {
        {countdown(65), idle, "Next scan in 1:05"},
        {countdown(0), idle, "Next scan in 0:00"},
        {countdown(24 * 60 + 59), idle, "Next scan in 24:59"},
        {"The timer is not enabled", idle, ""},
        {"A scan will begin in 1 hours and 5 minutes and more", idle, ""},
        {"A scan will begin in x hours and 5 minutes", idle, ""},
        {"", idle, ""},
        {"A Checksum scan is running", scanning, "Fileward: scanning, 1208 files checked"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qtview::tray_tooltip(c.text, c.progress).toStdString(), c.want) << c.text;
    }
}

TEST(TrayTest, ShownOnlyMinimisedWithTheTimerOnAndATray) {
    const std::string on = countdown(30);
    const std::string off = "The timer is not enabled";
    const std::string running = "A Checksum scan is running";
    struct Case {
        bool tray;
        bool minimized;
        const std::string& text;
        bool scanning;
        bool shown_now;
        bool want;
    };
    const Case cases[] = {
        {true, true, on, false, false, true},      {true, true, on, false, true, true},
        {false, true, on, false, false, false},     // no tray on this desktop
        {true, false, on, false, true, false},      // restored: it goes away
        {true, true, off, false, true, false},      // the timer turned off
        {true, true, running, true, true, true},    // the countdown's scan keeps it
        {true, true, running, true, false, false},  // a scan with the icon not shown: none
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(qtview::tray_icon_wanted(c.tray, c.minimized, c.text, c.scanning, c.shown_now),
                  c.want)
            << "case " << i;
    }
}

using TrayProgramTest = ProgramTest;

// The main window's countdown text is the one the tray reads.
TEST_F(TrayProgramTest, TrayReadsTheMainWindowsCountdown) {
    store("Timer", "1");
    store("HrsInterval", "2");
    store("MinInterval", "5");
    std::string text;
    bool tray_shown = false;
    const int code = run_program_with(
        {shown(0),
         [&] {
             text = qtview::countdown_text_of(*winmodel::find_window(main_window()));
             return true;
         },
         [&] {
             view->queue_input([] { winmodel::minimize_frame(main_window()); });
             return true;
         },
         [&] {
             qtview::TrayIcon* tray = frame(main_window())->tray();
             tray->update(winmodel::ScanProgress{});
             tray_shown = tray->shown_icon() != nullptr;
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
    EXPECT_EQ(qtview::tray_tooltip(text, {}).toStdString(), "Next scan in 2:05");
    EXPECT_EQ(tray_shown, QSystemTrayIcon::isSystemTrayAvailable());
}

}  // namespace
}  // namespace qt_test
