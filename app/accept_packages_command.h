// SPDX-License-Identifier: MIT
// The window's "Accept package changes" command: an item of the main window's system menu that
// runs a scan as --accept-packaged does, once. The changed and new files whose content matches
// their package get their CRCs stored and the entries of removed files their packages dropped
// are deleted (app/package_acceptance.h); every other finding is listed and kept, as with
// Replace off, whatever the Replace option says. The item is disabled while a scan runs.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_messages.h"
#include "platform/window/win_types.h"

// The system menu's item, after Drives...; the error list's context menu offers it too (the
// main dialog's answer to WM_QUERYLISTCOMMAND for that list).
void add_accept_packages_item(HWND dialog);
// WM_QUERYLISTCOMMAND sent to the main dialog: fills in query with the command for its error
// list (enabled while no scan runs); FALSE for any other list.
BOOL query_accept_packages_command(HWND dialog, HWND list, LISTCOMMAND* query);

// The main window's accept_packages_command: a Start whose scan accepts what packages explain
// (nothing while a scan runs). The scan's end (end_of_scan) ends the acceptance, and so does a
// Start that began no scan.
void on_accept_packages(HWND dialog);
