// SPDX-License-Identifier: MIT
// Which file or directory a line of the main window's lists names, as a host path: the shell's
// answer to WM_QUERYITEMPATH (win_messages.h), so that a view can copy the path or open the
// folder without knowing the lines or the drive map.
//
// The lines name program paths and names in their shown form (scan/shown_name.h):
//   status list  "CRC entry created for C:\OS2\X.EXE " and "CRC entry removed for C:\OS2\X.EXE"
//                name the file; the other lines of a file name only the file, without its
//                directory, and name no path here.
//   error list   a directory line ("C:" or "C:\OS2") names the directory; the line after it names
//                the file of that directory whose name it gives ("Warning: The CRC has changed
//                for X.EXE", "Unable to open file X.EXE", ...), or the directory itself when the
//                directory could not be walked ("ERROR: Could not search this directory").
// A program path becomes a host path through the drive map (host_path.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/window/win.h"

// The program path (raw bytes) a status line names, or empty.
std::string status_line_program_path(std::string_view line);

// The program path (raw bytes) an error line names, with line_before the line above it (empty
// for the first line), or empty.
std::string error_line_program_path(std::string_view line, std::string_view line_before);

// WM_QUERYITEMPATH sent to the main dialog: fills in query->path when the item of list (the
// dialog's status or error list) names a path that the drive map translates. TRUE when it did.
BOOL query_line_path(HWND dialog, HWND list, ITEMPATH* query);
