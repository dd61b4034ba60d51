// SPDX-License-Identifier: MIT
// The JSON report's target, and the metrics file's, may not be one of the program's own files: the
// index, its work copy, its last good copy, its damaged copies, its lock, the temporary files
// beside them, or the report file. Writing the JSON report or the metrics there would replace the
// baseline of every later check.
//
// Threads: main thread only.
#pragma once

#include <string>

// Why target (as given to --json) may not take the JSON report: one line naming it, or empty
// when it may. "-" (standard output) always may.
std::string json_target_refusal(const std::string& target);

// True when target (a path) names one of the program's own files, as above.
bool is_own_file_target(const std::string& target);
