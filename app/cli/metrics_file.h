// SPDX-License-Identifier: MIT
// The metrics file: the text of metrics_text.h written where the node exporter's textfile
// collector reads it, atomically, so that the collector never reads half a file.
//
// The file is one of the program's own files (platform/kernel/safe_file.h): a temporary beside it
// ("NAME.prom.XXXXXX", which the collector passes over, as it reads only "*.prom"), made with
// O_CREAT | O_EXCL | O_NOFOLLOW, written, synced and renamed over it; an existing file that is a
// link, has other names or belongs to another user is refused and left as it was. Its mode is
// 0644 whatever the umask: the collector runs as another user.
//
// A directory that does not exist is no failure: it is the collector's, made when the collector
// is installed, so a machine without one gets no metrics file and the run is otherwise the same.
//
// Any thread, one write at a time for one target.
#pragma once

#include <string>

enum class MetricsWrite {
    written,       // the target holds text
    no_directory,  // the target's directory does not exist: nothing was written
    failed,        // refused or not written whole: *failure says why; the target is as it was
};

// The directory of target (an absolute path).
std::string metrics_directory(const std::string& target);

// True when the directory of target does not exist (ENOENT).
bool metrics_directory_missing(const std::string& target);

// Replaces target by text as above.
MetricsWrite write_metrics_file(const std::string& target, const std::string& text,
                                std::string* failure);
