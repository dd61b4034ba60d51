// SPDX-License-Identifier: MIT
// The metrics of one scan in the Prometheus text exposition format, as the node exporter's
// textfile collector reads it (a file "NAME.prom" in its directory).
//
// Every metric is a gauge with HELP and TYPE lines, and every sample has the label index, the
// shown form of the index file's host path (scan/shown_name.h), so that the scans of several
// indexes on one machine stay apart:
//
//   fileward_scan_end_timestamp_seconds   when the scan ended, seconds since the epoch
//   fileward_scan_duration_seconds        how long it took
//   fileward_files_checked                files whose CRC was checked against the index
//   fileward_findings{kind=...}           findings since the baseline, one sample per kind:
//                                         new (new files beside an existing index; the files of a
//                                         first scan make the baseline and are none), changed
//                                         (stored CRC kept), removed, replaced (new CRC stored)
//   fileward_failures                     files, directories and drives not checked, and the
//                                         scan's failed writes
//   fileward_scan_complete                1 when the scan ran to its end, 0 when it was stopped or
//                                         could not run
//   fileward_exit_status                  the exit status of this scan alone (0, 3, 4, 5, 6)
//   fileward_index_entries                entries in the index after the scan; left out when the
//                                         scan had no index
//
// So the findings' sum is above 0 exactly when the scan's status says it found something.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// What the metrics of one scan say.
struct ScanMetrics {
    time_t ended = 0;  // when the scan ended (seconds since the epoch)
    double seconds = 0;
    int64_t files = 0;
    int64_t new_files = 0;  // new files that are findings (a baseline existed)
    int64_t changed = 0;    // changed files whose stored CRC was kept
    int64_t removed = 0;
    int64_t replaced = 0;  // changed files whose new CRC was stored
    int64_t failures = 0;
    bool complete = false;
    int status = 0;
    int64_t index_entries = -1;  // -1: unknown, the sample is left out
    std::string index;           // the index file's host path (raw bytes)
};

// The whole file's text: each metric's HELP, TYPE and sample lines, each ending in a line feed.
std::string metrics_text(const ScanMetrics& metrics);
