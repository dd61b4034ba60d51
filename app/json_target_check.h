// The JSON report's target may not be one of the program's own files: the index, its work copy,
// its last good copy, its damaged copies, its lock, the temporary files beside them, or the
// report file. Writing the JSON report there would replace the baseline of every later check.
//
// Threads: main thread only.
#pragma once

#include <string>

// Why target (as given to --json) may not take the JSON report: one line naming it, or empty
// when it may. "-" (standard output) always may.
std::string json_target_refusal(const std::string& target);
