// SPDX-License-Identifier: MIT
// The Drives dialog (template 300) and its system menu item: edits the drive map, one list line
// per drive ("C:  /usr/bin"), the selected drive's letter and directory in the fields below the
// list, Add and Remove, and three ready choices (drive_presets.h). OK checks the drives
// (drive_entries_problem), refuses while a scan runs, and writes drives.ini (drives_file.h); only
// then does the dialog end with 1, the drive map read again. Otherwise a message box says why and
// the dialog stays open as it was. Cancel ends it with 2 and changes nothing.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// What the main window gives the dialog (WM_INITDLG mp2): the first run has a line of its own.
struct DrivesDialogStart {
    bool first_run = false;
    bool every_file = false;   // out: OK took a ready choice that watches every file (*)
    bool every_drive = false;  // out: OK took a ready choice: all its drives are to be scanned
};

MRESULT DRIVESDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// The system menu's Drives... item, after About; the scan control disables it while a scan runs,
// as the scan reads the drive map.
void add_drives_item(HWND dialog);

// The main window's drives_command: runs the dialog over dialog (not while a scan runs); after
// its OK the drive list is filled again (refill_drive_list) and a ready choice that watches every
// file makes the extension list "*" as Add/Del would, to be saved at Exit.
void on_drives(HWND dialog, bool first_run);
