// SPDX-License-Identifier: MIT
// The scan's one output (scan/scan_output.h) and its adapters. A finding the package facts speak
// about (app/package_facts.h) gets them first, and with --accept-packaged the package acceptance
// (app/package_acceptance.h) may take it into the index; then each result goes to the list
// poster (the main dialog's lists) and, but for the shell's own findings, to the finding lines
// (one line naming each finding, for --scan and the notification), then, when it has a record,
// to the JSON report and the journal, which take the records one at a time under a lock of their
// own; the directories the walks enter go to the window's progress. The shell's own findings
// (the index, the report, the user data) are results of the same output; each scan's summary
// goes to the JSON report at its end.
//
// Threads: main thread only, but for the output's calls, which scan_output.h gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/json_report.h"
#include "platform/window/win_types.h"
#include "scan/scan_output.h"

// Sets the outputs of this run: json_target a path or "-" (empty: no JSON report); journal: send
// findings to the journal. The JSON report is made at the first scan, with the Append option as
// it is then.
void configure_scan_outputs(const std::string& json_target, bool journal);

// Before a scan: the JSON report's records of the scan begin, and the progress, the finding
// lines and the package facts forget the last scan.
void begin_scan_outputs();

// Once the scan's index is open: baseline, the index existed before the scan (opened or
// restored), so its new files are findings the finding lines name and the package facts explain.
void name_new_files_of_scan(bool baseline);

// The finding lines of the last scan (app/finding_lines.h), in the order of its results; the
// first count of its changes, removals and failures. While no scan thread runs.
std::vector<std::string> finding_lines_of_scan();
std::vector<std::string> first_findings_of_scan(size_t count);

// How many changed files of the last scan had their new CRC stored (Replace on). While no scan
// thread runs.
int64_t replaced_files_of_scan();

// The scan's output, its list poster pointed at the status and error lists of dialog (the main
// dialog), which also gets the threads' messages. While no scan thread runs.
ScanOutput& scan_output_of(HWND dialog);

// The scan's output with its list poster pointed where scan_output_of last pointed it (nowhere
// before the main dialog), for the shell's own findings (shell_results.h). Main thread, while no
// scan thread runs.
ScanOutput& scan_output();

// After a scan: its summary goes to the JSON report, which is then committed. False when the JSON
// report could not be written.
bool end_scan_outputs(const ScanSummary& summary);

// True when a JSON report is configured.
bool json_report_configured();

// The JSON report's target as given, for the messages.
std::string json_report_target();

// Why the JSON report's target was refused or could not be written at the last scan ("NAME is a
// link", "No space left on device", ...), or empty.
std::string json_report_refusal();

// At the end of the run: no more findings are taken, and a scan that did not finish leaves no
// temporary file.
void close_scan_outputs();
