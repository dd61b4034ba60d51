// SPDX-License-Identifier: MIT
// The finding lines: the adapter of the scan's output (scan/scan_output.h) that names what a scan
// found, one line for each finding, for the lines `--scan` prints before its summary and for the
// first files the desktop notification names. A line is the finding kind's name (as the records
// name it) and the host path in full, in its shown form (scan/shown_name.h):
//   changed /usr/bin/su
//   replaced /usr/bin/su
//   new /usr/bin/backdoor                (only on a scan with a baseline)
//   error /etc/ssl/private: Could not search this directory
// A finding with package facts (app/package_facts.h) says them after its path:
//   changed /usr/bin/su (login 1:4.13+dfsg1-1, matches the package)
//   changed /usr/bin/ls (coreutils 9.1-1, DOES NOT MATCH the package)
//   new /usr/local/bin/x (no package)
// A failure's line gives the words of its error line, without their "ERROR: " or "ERROR - " in
// front; a failure without a host path (a drive that is not mapped) gives those words alone.
// The lines keep the order of the results (a thread's results in its order; the threads'
// results interleave as the calls came).
//
// Threads: result from the main thread and the scan threads (scan_output.h says which gives
// what), under a lock of the lines' own; the rest from the main thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "scan/scan_findings.h"
#include "scan/scan_output.h"

// The line of a finding, without a line feed; empty for a finding that is named by no line (a
// notice, and a new file when new_files is false: a first scan's new files make the baseline).
std::string finding_line(const Finding& finding, bool new_files);

class FindingLines final : public ScanOutput {
  public:
    // Before a scan, while no scan thread runs: the last scan's lines are forgotten, and new
    // files are not named until name_new_files says the scan has a baseline.
    void begin();
    void name_new_files(bool on);

    void result(const ScanResult& result) override;

    // Every line of the scan so far.
    std::vector<std::string> lines() const;

    // The first count lines but those of new files: the changes and failures the notification
    // counts, those the package database does not explain (app/package_facts.h) before those it
    // does, each in the order of the results.
    std::vector<std::string> first_findings(size_t count) const;

  private:
    struct Named {
        FindingKind kind;
        bool explained;  // explained_by_package
        std::string line;
    };

    mutable std::mutex lock_;
    bool new_files_ = false;
    std::vector<Named> named_;
};
