// The outputs of each scan beside its lists and its report: the JSON report and the journal,
// which take every finding as a record (scan/scan_findings.h) while the scan runs, and the
// scan's summary at its end.
//
// Threads: main thread only; the findings of the scan threads reach the outputs through the
// finding listener.
#pragma once

#include <string>

#include "app/cli/json_report.h"

// Sets the outputs of this run: json_target a path or "-" (empty: no JSON report); journal: send
// findings to the journal. The JSON report is made at the first scan, with the Append option as
// it is then.
void configure_scan_outputs(const std::string& json_target, bool journal);

// Before a scan: the JSON report's records of the scan begin.
void begin_scan_outputs();

// A finding of the shell (the index or the report), as an error record with the line's text and
// the file's host path.
void report_shell_error(const std::string& message, const std::string& path);

// After a scan: its summary goes to the JSON report, which is then committed. False when the JSON
// report could not be written.
bool end_scan_outputs(const ScanSummary& summary);

// True when a JSON report is configured.
bool json_report_configured();

// The JSON report's target as given, for the messages.
std::string json_report_target();

// Why the JSON report's target was refused at the last scan ("NAME is a link", ...), or empty.
std::string json_report_refusal();

// At the end of the run: no more findings are taken, and a scan that did not finish leaves no
// temporary file.
void close_scan_outputs();
