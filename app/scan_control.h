// SPDX-License-Identifier: MIT
// Scan control of the main dialog: Start, Cancel, the scan threads' start and end messages and
// the end of a scan.
//
// A scan is in progress from a Start that opened the index until its end of scan, which runs once,
// when every thread that Start launched has posted UM_THREAD_ENDED, and at once when Start
// launched none (an empty extension list). A Start that arrives while a scan is in progress, or
// while Exit is under way, is ignored, so it can neither empty the lists of the running scan nor
// open the index a second time.
//
// Threads: main thread only. The scan threads reach the main dialog only through posts.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window/win_types.h"

// What stopped a scan before its end.
enum class ScanStop : uint8_t { none, cancel, signal, exit };

// Scan threads of the current scan that have posted UM_THREAD_STARTED and not yet
// UM_THREAD_ENDED. Main dialog only.
extern LONG running_threads;

// The main dialog's initialisation: no scan in progress.
void init_scan_control();

// True from a Start that opened the index until the end of that scan.
bool scan_in_progress();

// Command 1 or 103: empties both lists, opens the index (a message box when it cannot be
// initialised or created, and no scan), shows "A Checksum scan is running", enables Cancel,
// disables Start and Exit, adds the start line, launches the scan threads and starts the progress
// of --scan.
void on_start(HWND dialog);

// Notes what is stopping the scan in progress; the first of a scan is the one it keeps. Nothing
// when no scan is in progress. A stopped scan is a failure of the run, and its end says so.
void note_scan_stop(ScanStop why);

// Command 2 (the Cancel button, Esc): stops the running scan and says so in the status list.
// Nothing happens when no scan is running or it has already been stopped.
void on_cancel(HWND dialog);

// UM_THREAD_STARTED: counts the thread and pauses the countdown.
void on_thread_started(HWND dialog);

// UM_THREAD_ENDED: counts the thread; the last one of the scan ends it.
void on_thread_ended(HWND dialog);

// First the progress line of --scan goes (progress_display.h). Writes the index back to its work
// copy (an error line when it could not be), adds the end line, writes the report with the Report
// option (an error line when it could not be written whole) and the summary to the JSON report, and
// only then makes the work copy the index: a run killed before that leaves the old baseline, so the
// next scan finds the same again. Then it enables Start and Exit, disables Cancel, restarts the
// countdown, and ends the program when Exit is waiting for the scan, or runs Exit with the End
// option. A stopped scan says so on standard error.
void end_of_scan(HWND dialog);
