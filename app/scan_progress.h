// SPDX-License-Identifier: MIT
// The window's read-only view of the running scan (platform/window/progress.h): the scan's
// tally as the scan threads count it, the directory a walk entered last (the scan's output
// gives it), and, once the scan has ended, its final counts, how long it took and its first
// findings; with them the countdown's minutes and what the program tells beside its dialogs
// (view_notices.h).
//
// Threads: main thread only, but for note_walked_directory.
#pragma once

#include <string>

#include "platform/window/progress.h"

// The progress now, from the scan's tally and the run's outcome; once a scan has ended, its first
// findings as its finding lines name them (app/finding_lines.h). frame (the main window) is the
// query's own argument, not needed here.
winmodel::ScanProgress scan_progress(HWND frame);

// Installs scan_progress as the views' progress query, for a new run: no scan seen yet.
void install_scan_progress();

// The directory a walk entered last, for the progress. Any scan thread notes each directory it
// enters; one that finds another thread noting does not wait, so the directory shown may be one
// entered a moment before. forget_walked_directory: main thread, while no scan thread runs.
void note_walked_directory(const std::string& dir);
std::string last_walked_directory();
void forget_walked_directory();
