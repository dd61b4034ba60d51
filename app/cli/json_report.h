// SPDX-License-Identifier: MIT
// The JSON report: the findings of each scan and its summary as JSON Lines, one object a line,
// for tools that read a scan's results.
//
// Records:
//   {"type": "new", "path", "drive_path", "new_crc", "message"}
//   {"type": "changed" | "replaced", "path", "drive_path", "old_crc", "new_crc", "message"}
//   {"type": "removed", "path", "drive_path", "old_crc", "message"}
//   {"type": "error", "path", "drive_path", "message"}       (paths left out where there are none)
//   a changed, replaced, removed or new file's record also has, where the package database
//   says it (app/package_facts.h): "package" (with ":arch" where dpkg qualifies it),
//   "package_version", "package_match" (true: explained by the package) and "package_accepted"
//   (true: --accept-packaged took it into the index)
//   {"type": "notice", "path", "message"}                     (the index restored, say)
//   {"type": "summary", "started", "ended", "seconds", "files", "new", "changed", "removed",
//    "failures", "explained_by_packages", "accepted", "status", "index", "complete", "reason"}
//    (one after each scan's findings; "explained_by_packages", the changed files whose content
//    matches their package, once a package database was read; "accepted" with
//    --accept-packaged)
// "complete" is false for a scan stopped before its end, and "reason" then says what stopped it
// ("cancel", "signal", "exit"); a complete scan has no "reason".
// Fields a finding does not have are left out, never null. Paths are never cut. A text that is
// not valid UTF-8 is written with U+FFFD in place of each bad byte, and a path that is not
// valid UTF-8 gets a second field beside it ("path_b64", "drive_path_b64") with its raw bytes in
// base64. Times are ISO 8601 with the local offset ("2026-12-22T10:15:00+01:00").
//
// Threads: add from any thread, one call at a time (the scan's output serialises them); the rest
// from the main thread while no scan thread runs.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "scan/scan_findings.h"

// What the summary record of one scan says.
struct ScanSummary {
    time_t started = 0;  // when the scan started and ended (seconds since the epoch)
    time_t ended = 0;
    double seconds = 0;  // how long it took, measured on a steady clock
    int64_t files = 0;   // files checked
    int64_t created = 0;
    int64_t changed = 0;
    int64_t removed = 0;
    int64_t failures = 0;
    bool packages_asked = false;        // a package database was read for a finding
    int64_t explained = 0;              // changed files whose content matches their package
    bool accepting = false;             // --accept-packaged
    int64_t accepted = 0;               // findings it took into the index
    int status = 0;                     // the exit status of this scan alone
    std::string index;                  // the index file's host path
    const char* stop_reason = nullptr;  // what stopped the scan before its end; null: it finished
};

// One finding's record, without the line end.
std::string finding_json(const Finding& finding);

// One summary record, without the line end.
std::string summary_json(const ScanSummary& summary);

// The JSON report of one run. Each scan's records go to a temporary file beside the target while
// the scan runs; finish_scan adds the summary and then either replaces the target with it
// atomically (the first scan of a run, with append off) or appends it to the target (Append on,
// and every later scan of the run). The target "-" is standard output: records are written as
// they come.
class JsonReport {
  public:
    // target: the report's path, or "-"; append: the report file's Append option.
    JsonReport(std::string target, bool append);
    ~JsonReport();  // removes a temporary file left by a scan that did not finish
    JsonReport(const JsonReport&) = delete;
    JsonReport& operator=(const JsonReport&) = delete;

    // Starts the records of a scan. False when the temporary file cannot be made; the scan then
    // goes on and finish_scan fails.
    bool begin_scan();

    // Adds a finding of the running scan.
    void add(const Finding& finding);

    // Adds the summary and commits the scan's records. False when anything could not be written
    // (the target then stays as it was before the scan).
    bool finish_scan(const ScanSummary& summary);

    // Why the last begin_scan or finish_scan refused the target ("NAME is a link", "NAME has
    // other names", "NAME belongs to user N", "NAME is not a regular file") or could not write it
    // (the system's reason, such as "No space left on device"), or empty.
    const std::string& refusal() const;

  private:
    struct State;
    State* state_;
};
