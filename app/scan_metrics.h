// SPDX-License-Identifier: MIT
// The metrics file of a run (--metrics FILE, app/cli/metrics_file.h): after each scan, the
// scan's metrics (app/cli/metrics_text.h) replace the file. A file that could not be written is a
// failure of the run, as a JSON report that could not be written is; a missing directory (no
// collector installed) is none, and nothing is written.
//
// Threads: main thread only, while no scan thread runs.
#pragma once

#include <cstdint>
#include <string>

#include "app/run_outcome.h"

// Sets the metrics file of this run: an absolute path, or empty for none.
void configure_scan_metrics(const std::string& target);

// True when a metrics file is configured.
bool scan_metrics_configured();

// Why the metrics file may not be written because it is one of the program's own files (one
// line naming it), or empty.
std::string scan_metrics_refusal();

// Writes the metrics of the scan that just ended: scan, its part of the run's outcome; complete,
// it ran to its end (a scan that could not run never did); index_entries, the entries of its index
// (-1: unknown). A file that could not be written is noted as a failure of the run.
void write_scan_metrics(const RunOutcome& scan, bool complete, int64_t index_entries);
