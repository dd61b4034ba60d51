// Posting a scan thread's lines into the main window's lists. Each group of posts, and the change
// of status_line_count that goes with it, is made inside the process's critical section, so the
// groups of different threads never interleave and the count stays in step with the status list.
// The posted texts are copied by WinPostMsg, so the callers' strings may go right after.
#pragma once

#include <string>

#include "platform/window/win_types.h"
#include "scan/scan_lines.h"

// A thread's start or finish line: posted to the status list, which is then scrolled to the new
// count.
void post_thread_line(HWND status_list, const std::string& line);

// A directory that could not be walked: dir, then its error line (unsearchable_directory_line,
// changed_directory_line), into the error list.
void post_failed_directory(HWND error_list, const std::string& dir, const char* line);

// The lines of one file, when lines.status is not empty: the status line, scrolled to the count
// before it; then, when lines.error is not empty, dir and the error line into the error list.
void post_file_lines(HWND status_list, HWND error_list, const std::string& dir,
                     const FileLines& lines);
