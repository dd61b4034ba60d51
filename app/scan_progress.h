// The window's read-only view of the running scan (platform/window/progress.h): the scan's
// tally as the scan threads count it, the directory a walk entered last, and, once the scan has
// ended, its final counts and how long it took.
//
// Threads: main thread only.
#pragma once

#include "platform/window/progress.h"

// The progress now, from the scan's tally and the run's outcome; once a scan has ended, its first
// findings from the error list of frame (the main window; 0: none).
winmodel::ScanProgress scan_progress(HWND frame);

// Installs scan_progress as the views' progress query.
void install_scan_progress();
