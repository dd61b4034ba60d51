// SPDX-License-Identifier: MIT
// The progress of the running scan, for a view to show beside the dialogs (a status bar, the
// title of a minimised window): the application installs a query, a view calls it a few times a
// second on the main thread. Nothing of the dialogs depends on it; the headless view never asks.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/win_types.h"

namespace winmodel {

struct ScanProgress {
    bool running = false;   // a scan is running: the counts so far
    bool ended = false;     // no scan runs and one has ended: its final counts
    int64_t checked = 0;    // files checked against the index
    int64_t created = 0;    // files entered for the first time
    int64_t changed = 0;    // files whose checksum changed
    int64_t removed = 0;    // index entries whose files are gone
    int64_t failures = 0;   // files, directories and drives that could not be checked
    double seconds = 0;     // since the scan started, or how long the ended scan took
    std::string directory;  // while running: the directory a walk entered last, as the lists show
                            // names
    int64_t scan = 0;       // which scan of the run: 1 for the first, counted at its end
    std::vector<std::string> first_findings;  // once ended: the first few changed, removed or
                                              // failed files by host path ("changed
                                              // /usr/bin/su"), names shown as the lists show them
    // What the program tells the user beside the dialogs, in its own words; a view only shows it.
    std::optional<int64_t> minutes_to_next_scan;  // the timer counts down: the minutes its text
                                                  // shows; none when it is off or a scan runs
    std::string tray_text;       // the tray icon's tooltip: "Next scan in 1:05" while the timer
                                 // counts down, "Fileward: scanning, 1208 files checked" while a
                                 // scan runs, else empty
    std::string notice_summary;  // once ended with findings: "Fileward: 4 changed files, 1
                                 // failure"; empty when there is nothing to tell
    std::string notice_body;     // the first findings, one a line, then "and 2 more"
    int64_t bytes = 0;  // bytes of file content read so far in the running scan, or by the ended
                        // scan
    std::string host_directory;   // while running: the directory a walk entered last by its host
                                  // path ("/usr/lib"), shown as the finding lines show paths
    bool packages_asked = false;  // once ended: the scan's findings were put to a package database
    int64_t explained = 0;        // of the changed files, those whose content their package lists
};

// frame: the window that shows the progress (the main window).
using ProgressQuery = ScanProgress (*)(HWND frame);

// Installs the application's query (null: none).
void set_progress_query(ProgressQuery query);
// The progress now, for frame; false (progress untouched) when no query is installed, or while
// the queries are held.
bool query_progress(HWND frame, ScanProgress& progress);

// A hook for tests: while held, every query answers false as if none were installed, so that a
// view's first query can be made to come after a scan has ended, whatever the timing.
void hold_progress_queries(bool held);

// The line a view shows: "1208 files checked - C:\usr\bin" while a scan runs, "1208 files
// checked, 1 new, 1 changed, 0 removed, 0 failures, 4.0 s" after it ("3 changed (2 explained by
// packages)" once the scan asked a package database), empty before the first scan.
std::string progress_line(const ScanProgress& progress);
// The short form for a title: "scanning, 1208 files checked", "1208 files checked, 1 changed,
// 0 removed, 0 failures", or empty.
std::string progress_title(const ScanProgress& progress);

}  // namespace winmodel
