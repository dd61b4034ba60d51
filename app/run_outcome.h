// SPDX-License-Identifier: MIT
// What the run of the program came to, over every scan it ran: the exit status and the line on
// standard error that says why, when the status is not 0.
//
// Exit statuses:
//   0  every scan finished, nothing found since the baseline, no failure
//   1  a second copy was refused
//   2  nothing to do: no window can be shown and neither the Start option nor the timer is on
//   3  could not scan: the index could not be opened or created, the drive map or the profile is
//      unusable, there is no extension to scan
//   4  at least one finding since the baseline: a changed checksum (also when Replace replaced
//      it), a removed file, or a new file on a scan whose index existed before it (opened or
//      restored from its last good copy); the new files of a first scan, which makes the
//      baseline, are no finding, nor are those --accept-packaged accepted
//   5  failures: a file, directory or drive that could not be checked, an index entry, the index,
//      its last good copy, the report, the JSON report or the metrics file that could not be
//      written, a scan stopped before its end
//      (Cancel, Exit, a signal), a baseline lost (a damaged index without a good last copy)
//   6  both 4 and 5
// 1, 2 and 3 outrank the scans' findings. A scan stopped before its end counts with what it
// found until then, and as a failure.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int exit_all_clear = 0;
constexpr int exit_second_copy = 1;
constexpr int exit_nothing_to_do = 2;
constexpr int exit_could_not_scan = 3;
constexpr int exit_changed = 4;
constexpr int exit_failures = 5;
constexpr int exit_changed_and_failures = 6;

struct RunOutcome {
    bool second_copy = false;
    bool nothing_to_do = false;
    std::vector<std::string> could_not_scan{};  // why a scan could not run, one sentence each
    int64_t scans = 0;                          // scans that ran to their end of scan
    int64_t checked = 0;                        // files whose CRC was checked against the index
    int64_t created = 0;                        // files entered for the first time
    int64_t created_after_baseline = 0;  // of those, the ones entered on a scan with a baseline
    int64_t changed = 0;                 // files whose CRC differed from the stored one
    int64_t removed = 0;                 // index entries whose files are gone
    int64_t failures = 0;       // files, directories and drives not checked, and the run's failures
    int64_t package_scans = 0;  // scans that read a package database for a finding
    int64_t explained = 0;      // changed files whose content matches their package
    bool accepting = false;     // --accept-packaged: the accepted findings are no finding
    int64_t accepted_changed = 0;  // of the changed, new (since the baseline) and removed files,
    int64_t accepted_created = 0;  // those --accept-packaged took into the index
    int64_t accepted_removed = 0;
    std::vector<std::string> run_failures{};  // the failures beside the checks, one phrase each
    double seconds = 0;                       // how long the scans took, together
};

// The outcome of this run so far. Written by start-up and scan control; read at the program's end.
extern RunOutcome run_outcome;

// Forgets everything: a new run.
void reset_run_outcome();

// Notes a scan that could not run, and why (a sentence without the program's name).
void note_could_not_scan(const std::string& why);

// Notes a failure beside the checks of files (a phrase such as "the report FILEWARD.RPT could
// not be written", "the scan was stopped before it finished"); it counts as a failure.
void note_run_failure(const std::string& what);

// The exit status of the outcome.
int exit_status(const RunOutcome& outcome);

// The line for standard error, "fileward: " and why, ending in a line feed; empty for status 0.
// For statuses 4 to 6 why is followed by the counts of the summary line in parentheses, unless
// with_counts is false (the summary line stands right before it, in the journal).
std::string exit_status_line(const RunOutcome& outcome, bool with_counts = true);

// The syslog priority the line of status is logged at in the journal: 4 (warning) for findings
// alone, 3 (error) for every other status but 0, which has no line (6, information).
int exit_status_priority(int status);

// What came to run_outcome since it was before: the counts and the notes added since then (one
// scan's part of the run, for that scan's own status).
RunOutcome outcome_since(const RunOutcome& before);

// The summary line of an unattended scan, ending in a line feed:
// "fileward: 12 files checked, 3 new, 1 changed, 0 removed, 0 failures, 0.4 s"; a count of one
// takes the singular ("1 file checked", "1 failure"). Once a package database was read: "1
// changed (1 explained by packages)"; with --accept-packaged ", 2 accepted" after the failures.
std::string summary_line(const RunOutcome& outcome);
