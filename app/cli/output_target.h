// SPDX-License-Identifier: MIT
// The check of a file the run is to write its results to (the JSON report), made before any scan
// runs, so that a target that cannot be written ends the run at once with the reason instead of
// after a whole scan.
#pragma once

#include <string>

// Why no file can be written at path (an absolute path), in the system's words (strerror): its
// directory is missing or cannot be written, or path is a directory; empty when it can be. A file
// that exists and is no regular file (a pipe, a device) needs only to be writable. The check
// leaves nothing behind: it makes a file beside the target, as the writer does, and removes it.
std::string output_target_problem(const std::string& path);
