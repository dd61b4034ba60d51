// SPDX-License-Identifier: MIT
// The shell's own findings (the index, the report, the user data) as results of the scan's one
// output (scan/scan_output.h, kind shell_finding): the list poster shows a result's line and the
// JSON report and the journal keep its record, so the line and the record are made together.
// path is the host path of the file the finding is about.
#pragma once

#include <string>

#include "scan/scan_output.h"

// An error of the shell that shows no line: its record only.
ScanResult shell_error(const std::string& message, const std::string& path);

// An error line of the error list, recorded as an error with the line's text.
ScanResult shell_error_line(const std::string& line, const std::string& path);

// A status line, recorded as a notice with the line's text.
ScanResult shell_notice_line(const std::string& line, const std::string& path);
