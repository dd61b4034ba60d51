// SPDX-License-Identifier: MIT
// What the command line changes for one run, beside the stored settings: nothing here is ever
// written to the profile, and the Options dialog keeps showing the stored values.
//
// Threads: main thread only. Set before the main dialog is loaded.
#pragma once

#include "app/cli/command_line.h"

// The command line of this run, as parsed; set_up_run copies it here whole.
extern CommandLine run_options;

// Whether a scan starts with the program, and whether the program ends when a scan ends, in
// this run: the stored Start and End options as the command line lets them act.
bool start_option();
bool end_option();

// Whether changed CRCs replace the stored ones in this run, as asked (a scan that accepts what
// packages explain never replaces: scan_request.cpp).
bool replace_option();

// Whether the walk checks and enters names beginning with '.' in this run.
bool hidden_option();
