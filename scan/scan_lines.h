// SPDX-License-Identifier: MIT
// The lines of a scan: the texts of a scan thread's results, for itself and for each file it
// checks. Every line is built whole in a std::string, however long the path or name. Names, paths
// and patterns go into a line in their shown form (shown_name.h), so each line stays one line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/index_adapter.h"

// The two texts of one file: status is the status-list line, error the error-list line that
// follows the directory line. Both empty: no result (an unchanged file). error empty: the status
// line alone.
struct FileLines {
    std::string status;
    std::string error;
};

// format with its one "%s" replaced by text; text is taken as it is, '%' included.
std::string format_line(std::string_view format, std::string_view text);

// The lines of a CheckResult for the file name (as found in its directory) at full_path, both
// raw bytes.
FileLines check_result_lines(CheckResult result, std::string_view name, std::string_view full_path);

// The lines of a file whose CRC could not be taken: file_crc16's result FILE_CRC16_OPEN_FAILED
// (open), FILE_CRC16_CHANGED (changed since it was listed) or other (read).
FileLines unreadable_file_lines(uint16_t crc_result, std::string_view name);

// The lines of a removed file name at full_path: removed_line in both lists or, when its entry was
// deleted (Replace), removed_entry_line in the status list.
FileLines removed_file_lines(std::string_view name, std::string_view full_path, bool deleted);

// The lines of a file whose path is longer than the index takes.
FileLines name_too_long_lines(std::string_view name);

// "ERROR: Drive C: is not available", for the drive letter.
std::string drive_unavailable_text(char letter);

// "Thread started for *.EXE" and "Finished thread for *.EXE - 214 files scanned"; pattern is the
// raw "*." + extension as the user typed it.
std::string thread_started_line(std::string_view pattern);
std::string thread_finished_line(std::string_view pattern, int64_t files);
