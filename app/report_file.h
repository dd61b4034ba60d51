// SPDX-License-Identifier: MIT
// The report file: a copy of the scan's start line and the two lists of the main window, written
// at the end of a scan when the Report option is on.
#pragma once

#include <string>

#include "platform/types.h"
#include "platform/window/win_types.h"

// Results of write_report.
constexpr USHORT REPORT_WRITTEN = 0;        // the whole report is in the file
constexpr USHORT REPORT_APPEND_FAILED = 1;  // the file could not be opened for appending
constexpr USHORT REPORT_CREATE_FAILED = 2;  // the file could not be created or emptied
constexpr USHORT REPORT_WRITE_FAILED = 3;   // a write or the close failed: the report is not whole
constexpr USHORT REPORT_REFUSED = 4;        // the name is no file of the user's own: left as it was

// Each list item goes into the report with at most this many characters.
constexpr USHORT report_item_length = 79;

// Writes the report to file_name (relative names are in the current directory), appended with the
// Append option on, otherwise replacing the file: a new file is written beside it and renamed over
// it, and an append goes only to the user's own regular file of one name (safe_file.h). A name
// that is a link, has other names, belongs to another user or is no regular file is refused and
// left as it was; *refusal (when given) then says why in one line. Layout, one blank being one
// space and every line ended by a line feed, for the start line S (scan_start_text), error items
// E1..En and status items T1..Tm:
//
//   " "                      " "                      " S "
//   " --------------- "      "   "                    " Error Messages:  "
//   " --------------- "      " E1 "  then "Ei " for each further error item
//   " "                      " "                      " Status Messages:  "
//   " --------------- "      " T1 "  then "Ti " for each further status item
//
// With no error items the line after the error rule is two blanks, followed by a single line of
// one blank; with no status items the file ends with one blank after the last line end.
USHORT write_report(const char* file_name, HWND error_list, HWND status_list,
                    std::string* refusal = nullptr);
