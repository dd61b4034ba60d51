// SPDX-License-Identifier: MIT
// The state of the main window kept in globals, with who writes and who reads each. All of it
// belongs to the main thread; the scan threads never touch it.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "platform/window/win_types.h"

// The anchor block of the process. Written by the program entry (WinInitialize); read by the
// timer calls of the main dialog.
extern HAB anchor_block;

// The help instance, or 0 when there is none. Written by the program entry; read by the main and
// Options dialogs for their help.
extern HWND help_instance;

// 1 when something the user may want to save has changed since start-up (or the last save):
// Add/Del, a drive selection change and the Options dialog's OK set it; the Options dialog's
// Cancel puts back what it was when the dialog opened; the main dialog's initialisation clears
// it. Read by Exit, which offers to save, and by the timer update after the Options dialog.
extern USHORT settings_changed;

// 0 until the end of the main dialog's initialisation, so that selecting the stored drives is not
// taken for the user's selection change. Written and read by the main dialog.
extern USHORT drive_list_ready;

// The item that was first among the selected drives at the last selection change (0 at start):
// the drive the list falls back to when the user deselects the last one. Main dialog only.
extern USHORT last_drive_index;

// The scan's start line ("Scan started at ..."), at most 39 characters. Written by Start; read by
// the report file at the end of the scan.
constexpr size_t scan_start_text_size = 40;
extern char scan_start_text[scan_start_text_size];

// 1 when profile.ini exists but could not be read at start-up: the default settings serve the run,
// and Exit never offers to save them over the file. Written by the program entry; read by Exit.
extern USHORT profile_unreadable;

// 1 for a run without a display: with the timer off it has nothing it could do once its scan is
// over, so the end of scan ends the program as the End option does. Written by the program entry
// before the main dialog starts; read by the end of scan.
extern USHORT end_after_scan;

// 1 for a run shown to a person (the window or the terminal view) with no drives.ini and no drive
// map given on the command line: the main dialog opens the Drives dialog at once, with the first
// run's line. Written by the program entry before the main dialog starts; cleared by the main
// dialog once the Drives dialog has run.
extern USHORT first_run_drives;
