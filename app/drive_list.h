// SPDX-License-Identifier: MIT
// The drive list of the main dialog: its items, one per mapped drive from C: to Z: ("[-C-]"), and
// the rule that at least one drive stays selected.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// Appends an item for each drive C: to Z: that the system has, in letter order. A: and B: are
// never offered.
void fill_drive_list(HWND dialog);

// After the drive map changed: the list filled again as at start, the drives that were selected
// and are still there selected again (the first drive when none is), or with every_drive all of
// them (a ready choice of directories to watch), settings_changed set when that selection differs
// from the one before.
void refill_drive_list(HWND dialog, bool every_drive = false);

// LN_SELECT from the drive list once the dialog is ready: a selection left empty is refused with
// a message box and the drive that was last first among the selected is selected again.
void on_drive_selection(HWND dialog);
