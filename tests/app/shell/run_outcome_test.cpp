// SPDX-License-Identifier: MIT
// The exit status of a run from what its scans found, and the line on standard error that says
// why: which finding outranks which, and that the line names what failed.
#include "app/run_outcome.h"

#include <gtest/gtest.h>

namespace {

// A plain substring test, so a check of one phrase holds whatever else the line says.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The numbers are no ranking: 6 means findings (4) and failures (5) together, yet 1 and 3 outrank
// it. A second copy and a scan that could not run make the counts beside them irrelevant.
TEST(RunOutcomeTest, StatusFollowsTheWeightiestFinding) {
    struct Case {
        const char* name;
        RunOutcome outcome;
        // Given as plain numbers in the table, so changing the value of an exit constant fails
        // here.
        int status;
    };
    RunOutcome changed;
    changed.checked = 5;
    changed.changed = 1;
    RunOutcome failed;
    failed.failures = 2;
    RunOutcome both = changed;
    both.failures = 1;
    // This and unscanned start from both, which alone gives 6, so their 1 and 3 show that they
    // really outrank findings and failures.
    RunOutcome refused = both;
    refused.second_copy = true;
    RunOutcome unscanned = both;
    unscanned.could_not_scan = {"the index could not be opened"};
    RunOutcome idle;
    idle.nothing_to_do = true;
    // Nine files created but none after the baseline: a first scan, whose new files leave the
    // status at 0.
    RunOutcome clear;
    clear.checked = 9;
    clear.created = 9;
    RunOutcome new_since_baseline = clear;
    new_since_baseline.created_after_baseline = 1;
    RunOutcome removed;
    removed.removed = 1;
    RunOutcome stopped;
    // The text and the count are set separately here; note_run_failure does both in one call.
    stopped.run_failures = {"the scan was stopped before it finished"};
    stopped.failures = 1;
    // A new file since the baseline gives 4 and the stop gives 5, so together they make 6.
    RunOutcome stopped_after_a_find = stopped;
    stopped_after_a_find.created_after_baseline = 2;
    const Case cases[] = {
        {"all clear, new files of a first scan are no finding", clear, 0},
        {"a new file since the baseline", new_since_baseline, 4},
        {"a removed file", removed, 4},
        {"a scan stopped before its end", stopped, 5},
        {"stopped after a finding", stopped_after_a_find, 6},
        {"second copy outranks findings", refused, 1},
        {"nothing to do", idle, 2},
        {"could not scan outranks findings", unscanned, 3},
        {"changed", changed, 4},
        {"failures", failed, 5},
        {"changed and failures", both, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exit_status(c.outcome), c.status) << c.name;
        const std::string line = exit_status_line(c.outcome);
        // The line is empty exactly when the status is 0, so a clear run writes nothing about its
        // status.
        EXPECT_EQ(line.empty(), c.status == 0) << c.name << ": " << line;
        if (!line.empty()) {
            EXPECT_TRUE(line.starts_with("fileward: ")) << line;
            // find gives the first newline, so finding it at the last position also rules out one
            // in the middle.
            EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
        }
    }
}

TEST(RunOutcomeTest, LineNamesWhatCouldNotBeWrittenBesideTheCounts) {
    // run_outcome is shared by the whole process, so the test clears it before use and again at
    // its end.
    reset_run_outcome();
    run_outcome.checked = 3;
    run_outcome.changed = 1;
    note_run_failure("the report /dev/full could not be written");
    // Noting a run failure keeps its text and also counts it, which turns the status for one
    // changed file from 4 into 6.
    EXPECT_EQ(run_outcome.failures, 1);
    const std::string line = exit_status_line(run_outcome);
    EXPECT_EQ(exit_status(run_outcome), 6);
    EXPECT_TRUE(contains(line, "1 changed file found")) << line;
    EXPECT_TRUE(contains(line, "the report /dev/full could not be written")) << line;
    EXPECT_FALSE(contains(line, "could not be checked")) << "a failed write is no unchecked file";
    EXPECT_TRUE(contains(line, "(3 files checked, 0 new, 1 changed, 0 removed, 1 failure)"))
        << line;
    EXPECT_EQ(summary_line(run_outcome),
              "fileward: 3 files checked, 0 new, 1 changed, 0 removed, 1 failure, 0.0 s\n");
    run_outcome.removed = 2;
    EXPECT_TRUE(contains(summary_line(run_outcome), ", 1 changed, 2 removed, 1 failure, "))
        << summary_line(run_outcome);
    run_outcome.removed = 0;
    // A count of one takes the singular, "1 file checked". The new file is set only in
    // created_after_baseline, which is the count the status line names.
    run_outcome.checked = 1;
    run_outcome.created_after_baseline = 1;
    EXPECT_TRUE(contains(exit_status_line(run_outcome), "1 new file found since the baseline"))
        << exit_status_line(run_outcome);
    EXPECT_TRUE(summary_line(run_outcome).starts_with("fileward: 1 file checked,"));

    // From here the reason replaces the whole line: the changed file, the new file and the failure
    // are still counted but no longer mentioned.
    note_could_not_scan("there is no extension to scan");
    EXPECT_EQ(exit_status_line(run_outcome),
              "fileward: could not scan: there is no extension to scan\n");
    reset_run_outcome();
    EXPECT_EQ(exit_status(run_outcome), 0);
}

// These are syslog priorities, where a lower number is more urgent: 3 is an error, 4 a warning.
// Changes alone are a warning, and a failure beside them raises the line to an error. The clear
// status is not in the table, since its line is empty.
TEST(RunOutcomeTest, JournalLineHasThePriorityOfItsStatusAndMayLeaveTheCountsOut) {
    struct Case {
        int status;
        int priority;
    };
    const Case cases[] = {
        {exit_changed, 4},        {exit_failures, 3},      {exit_changed_and_failures, 3},
        {exit_could_not_scan, 3}, {exit_nothing_to_do, 3}, {exit_second_copy, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(exit_status_priority(c.status), c.priority) << "status " << c.status;
    }
    RunOutcome outcome;
    outcome.checked = 3;
    outcome.changed = 1;
    outcome.failures = 1;
    outcome.run_failures = {"the report /dev/full could not be written"};
    // False drops only the counts in parentheses; the findings and named failures stay. Without
    // the argument the counts are included.
    EXPECT_EQ(exit_status_line(outcome, false),
              "fileward: 1 changed file found; the report /dev/full could not be written\n");
    EXPECT_EQ(exit_status_line(outcome),
              "fileward: 1 changed file found; the report /dev/full could not be written (3 files "
              "checked, 0 new, 1 changed, 0 removed, 1 failure)\n");
}

}  // namespace
