// SPDX-License-Identifier: MIT
// What the program tells beside its dialogs: the tray's tooltip from the countdown and the
// running scan, and the notification's counts and first findings.
#include "app/view_notices.h"

#include <gtest/gtest.h>

namespace {

// Fills a winmodel::ScanProgress by hand, passes it to tell_beside_dialogs and compares the texts
// that the call leaves in the same object, so neither a window nor a scan is needed. The notice
// tests set ended and the counts first, because the summary and body are built from them. The
// status bar test calls winmodel::progress_line directly instead, which returns its line from the
// same fields.
TEST(ViewNoticesTest, TrayTextSaysWhenTheNextScanStartsOrHowFarTheScanIs) {
    struct Case {
        std::optional<int64_t> minutes;
        bool running;
        const char* want;
    };
    // Minutes are split into hours and two-digit minutes: 65 gives 1 and 5, shown as 1:05. Hours
    // do not wrap at a day, so 1499 minutes give 24:59.
    const Case cases[] = {
        {65, false, "Next scan in 1:05"},
        {0, false, "Next scan in 0:00"},
        {24 * 60 + 59, false, "Next scan in 24:59"},
        {std::nullopt, false, ""},  // the timer is off
        {std::nullopt, true, "Fileward: scanning, 1208 files checked"},
    };
    for (const Case& c : cases) {
        winmodel::ScanProgress progress;
        progress.minutes_to_next_scan = c.minutes;
        progress.running = c.running;
        // Set for the idle rows too, which shows that the count appears in the text only while a
        // scan runs.
        progress.checked = 1208;
        tell_beside_dialogs(progress);
        EXPECT_EQ(progress.tray_text, c.want) << c.minutes.value_or(-1);
    }
}

TEST(ViewNoticesTest, NoticeCountsTheFindingsAndNamesTheFirstFiles) {
    winmodel::ScanProgress progress;
    progress.ended = true;
    progress.changed = 4;
    progress.failures = 1;
    // Three of the five findings (4 changed and 1 failure) are named, so the body ends with "and 2
    // more".
    progress.first_findings = {"changed /usr/bin/su", "changed /usr/bin/ls",
                               "error /etc/ssl/private: Could not search this directory"};
    tell_beside_dialogs(progress);
    EXPECT_EQ(progress.notice_summary, "Fileward: 4 changed files, 1 failure");
    EXPECT_EQ(progress.notice_body,
              "changed /usr/bin/su\nchanged /usr/bin/ls\nerror /etc/ssl/private: Could not "
              "search this directory\nand 2 more");
    // The same object is used again, so the new texts must replace the old ones. One finding that
    // is also named leaves no "more" line.
    progress.changed = 0;
    progress.removed = 1;
    progress.failures = 0;
    progress.first_findings = {"removed /usr/bin/old"};
    tell_beside_dialogs(progress);
    EXPECT_EQ(progress.notice_summary, "Fileward: 1 removed file");
    EXPECT_EQ(progress.notice_body, "removed /usr/bin/old");
    // first_findings still holds the removed file here: with every count at zero, the leftover
    // entry must not produce a body.
    progress.removed = 0;
    tell_beside_dialogs(progress);
    EXPECT_EQ(progress.notice_summary, "") << "nothing to tell";
    EXPECT_EQ(progress.notice_body, "");
}

TEST(ViewNoticesTest, NoticeLeadsWithTheChangesPackagesDoNotExplain) {
    struct Case {
        bool asked;
        int64_t changed;
        int64_t explained;
        int64_t failures;
        const char* want;
    };
    // Explained changes are part of changed: 3 changed with 1 explained leaves 2 to lead the text.
    // A part whose count is zero is left out.
    const Case cases[] = {
        {true, 3, 1, 1,
         "Fileward: 2 changed files not explained by packages, 1 failure; 1 changed file "
         "explained by packages"},
        {true, 2, 2, 0, "Fileward: 2 changed files explained by packages"},
        {true, 1, 0, 0, "Fileward: 1 changed file not explained by packages"},
        {true, 2, 2, 1, "Fileward: 1 failure; 2 changed files explained by packages"},
        {false, 2, 2, 0, "Fileward: 2 changed files"},  // no package database: counts unread
    };
    for (const Case& c : cases) {
        winmodel::ScanProgress progress;
        progress.ended = true;
        progress.packages_asked = c.asked;
        progress.changed = c.changed;
        progress.explained = c.explained;
        progress.failures = c.failures;
        tell_beside_dialogs(progress);
        EXPECT_EQ(progress.notice_summary, c.want) << c.changed << " " << c.explained;
    }
}

TEST(ViewNoticesTest, StatusBarSaysHowManyChangesPackagesExplain) {
    winmodel::ScanProgress progress;
    progress.ended = true;
    progress.checked = 10;
    progress.changed = 3;
    progress.seconds = 4.0;
    EXPECT_EQ(winmodel::progress_line(progress),
              "10 files checked, 0 new, 3 changed, 0 removed, 0 failures, 4.0 s");
    // The explained count goes in brackets after the total, which stays 3 and is not reduced to 1.
    progress.packages_asked = true;
    progress.explained = 2;
    EXPECT_EQ(winmodel::progress_line(progress),
              "10 files checked, 0 new, 3 changed (2 explained by packages), 0 removed, 0 "
              "failures, 4.0 s");
    // Each count now has 19 digits. The " s" after the seconds closes the line, so it would be
    // missing if the text were cut short.
    progress.checked = progress.created = progress.changed = progress.explained = progress.removed =
        progress.failures = INT64_MAX;
    EXPECT_NE(winmodel::progress_line(progress).find(" s"), std::string::npos)
        << "the longest counts fit the line";
}

}  // namespace
