// SPDX-License-Identifier: MIT
// What the command line changes for one run, beside the stored settings: nothing here is ever
// written to the profile, and the Options dialog keeps showing the stored values.
//
// Threads: main thread only. Set before the main dialog is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunOptions {
    bool scan = false;      // one scan at once, and the end of the run when it ends
    bool quiet = false;     // with scan: no finding lines or summary line when the status is 0
    bool no_start = false;  // the stored Start and End options are not acted on
    bool replace = false;   // Replace on whatever the stored option says
    bool accept_packaged =
        false;            // Replace off whatever the stored option says (--accept-packaged)
    bool hidden = false;  // Hidden on whatever the stored option says
    bool drives_given = false;
    std::string drives;  // the drive letters selected in this run, in order
    bool extensions_given = false;
    std::vector<std::string> extensions;  // the extension list of this run, in order
    uint32_t jobs = 0;                    // file readers per scan thread; 0: not given
};

extern RunOptions run_options;

// Whether a scan starts with the program, and whether the program ends when a scan ends, in
// this run: the stored Start and End options as the command line lets them act.
bool start_option();
bool end_option();

// Whether changed CRCs replace the stored ones in this run (never with --accept-packaged).
bool replace_option();

// Whether the walk checks and enters names beginning with '.' in this run.
bool hidden_option();
