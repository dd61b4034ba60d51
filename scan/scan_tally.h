// SPDX-License-Identifier: MIT
// The tally of one scan: how many files were checked and what was found, for the program's exit
// status and summary. Counted by the scan threads while they walk; reset by launch_scan_threads
// before the threads start and read by the main window after the last one has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "scan/index_adapter.h"

struct ScanTally {
    std::atomic<int64_t> checked{0};   // files whose CRC was computed and checked against the index
    std::atomic<int64_t> created{0};   // files entered for the first time (CHECK_CREATED)
    std::atomic<int64_t> changed{0};   // files whose CRC differs from the stored one
    std::atomic<int64_t> removed{0};   // index entries whose files a finished walk did not find
    std::atomic<int64_t> failures{0};  // files, directories and drives that could not be checked,
                                       // and index entries that could not be written
    std::atomic<int64_t> bytes{0};     // bytes of file content read so far, counted block by
                                       // block as the reads return them, so that a long file
                                       // counts while it is read (for the rate of the progress)

    // Directories already counted as unreadable in this scan: every thread walks the same
    // directories, and each one counts (and is listed) once.
    std::mutex failed_directories_mutex;
    std::set<std::string> failed_directories;  // guarded by failed_directories_mutex
};

extern ScanTally scan_tally;

// Sets every count to 0 and forgets the failed directories. Main thread, while no scan thread
// runs.
void reset_scan_tally();

// Counts the outcome of one checked file: created, changed, and a failure for an index entry
// that could not be written (CHECK_INSERT_FAILED, CHECK_DELETE_FAILED, CHECK_REPLACE_FAILED).
void count_check_result(CheckResult result);

// Counts a directory that could not be read, the first time it is named in this scan; true then
// (the caller lists it), false when it was counted before.
bool count_failed_directory(const std::string& dir);
