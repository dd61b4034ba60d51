// SPDX-License-Identifier: MIT
// The tally of one scan (see scan_tally.h).
#include "scan/scan_tally.h"

// Counts are separate atomics raised without a lock; only the set of failed directories needs the
// mutex.
ScanTally scan_tally;

void reset_scan_tally() {
    scan_tally.checked = 0;
    scan_tally.created = 0;
    scan_tally.changed = 0;
    scan_tally.removed = 0;
    scan_tally.failures = 0;
    scan_tally.bytes = 0;
    std::lock_guard lock(scan_tally.failed_directories_mutex);
    scan_tally.failed_directories.clear();
}

void count_check_result(CheckResult result) {
    ++scan_tally.checked;
    switch (result) {
        case CHECK_CREATED:
            ++scan_tally.created;
            break;
        case CHECK_CHANGED:
        case CHECK_REPLACED:
            ++scan_tally.changed;
            break;
        case CHECK_DELETE_FAILED:
        case CHECK_REPLACE_FAILED:
            // The counts overlap: one CHECK_REPLACE_FAILED adds 1 to checked, changed and failures
            // alike, so they do not sum to checked.
            ++scan_tally.changed;
            ++scan_tally.failures;
            break;
        case CHECK_INSERT_FAILED:
            ++scan_tally.failures;
            break;
        case CHECK_UNCHANGED:
            break;
    }
}

bool count_failed_directory(const std::string& dir) {
    {
        std::lock_guard lock(scan_tally.failed_directories_mutex);
        // Lookup and insertion are one step under the lock, so of two threads meeting the same
        // directory just one gets true.
        if (!scan_tally.failed_directories.insert(dir).second) {
            return false;
        }
    }
    // Reached once per directory and scan; the counter is atomic, so the lock is already released.
    ++scan_tally.failures;
    return true;
}
