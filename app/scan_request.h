// SPDX-License-Identifier: MIT
// The scan request of the main dialog: what a Start hands the scan engine, read from the dialog's
// controls and the settings.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"
#include "scan/scan_threads.h"

// The drive letters of the selected items of the drive list ("[-C-]" gives C), in list order; one
// pattern "*." + the item's text for each item of the extension list, in list order; the scan's
// output, posting to the status and error lists of dialog and telling dialog of the threads; the
// Replace option of this run; and the program's own files: the index's files, the report and the
// JSON report.
ScanRequest scan_request_of(HWND dialog);
