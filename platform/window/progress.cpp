// SPDX-License-Identifier: MIT
// The progress query (see progress.h).
//
// Threads: main thread only.
#include "platform/window/progress.h"

#include <cstdio>
#include <string>

namespace winmodel {
namespace {

// Keeps the application's progress query and turns its answers into text for a view. A view asks
// through the query function, which calls the installed callback on the spot and stores nothing.
// The two formatters work only on the struct passed in, and both test for a running scan before an
// ended one, giving an empty string when neither applies.
ProgressQuery installed = nullptr;
bool queries_held = false;

}  // namespace

void set_progress_query(ProgressQuery query) {
    installed = query;
}

bool query_progress(HWND frame, ScanProgress& progress) {
    if (installed == nullptr || queries_held) {
        return false;
    }
    progress = installed(frame);
    return true;
}

// Holding leaves the installed query in place, so releasing it makes answers available again
// without a new installation.
void hold_progress_queries(bool held) {
    queries_held = held;
}

std::string progress_line(const ScanProgress& progress) {
    char line[256];
    if (progress.running) {
        std::snprintf(line, sizeof line, "%lld files checked",
                      static_cast<long long>(progress.checked));
        // The directory is appended as a string and not printed into the buffer, so a long path is
        // not cut off.
        return progress.directory.empty() ? line : line + (" - " + progress.directory);
    }
    if (!progress.ended) {
        return {};
    }
    // Built apart because the bracketed part is optional: 3 changed with 2 explained gives "3
    // changed (2 explained by packages)".
    std::string changed = std::to_string(progress.changed) + " changed";
    if (progress.packages_asked) {
        changed += " (" + std::to_string(progress.explained) + " explained by packages)";
    }
    std::snprintf(
        line, sizeof line, "%lld files checked, %lld new, %s, %lld removed, %lld failures, %.1f s",
        static_cast<long long>(progress.checked), static_cast<long long>(progress.created),
        changed.c_str(), static_cast<long long>(progress.removed),
        static_cast<long long>(progress.failures), progress.seconds);
    return line;
}

// Leaves out the directory, the new files, the explained count and the duration to stay short.
std::string progress_title(const ScanProgress& progress) {
    char line[120];
    if (progress.running) {
        std::snprintf(line, sizeof line, "scanning, %lld files checked",
                      static_cast<long long>(progress.checked));
        return line;
    }
    if (!progress.ended) {
        return {};
    }
    std::snprintf(
        line, sizeof line, "%lld files checked, %lld changed, %lld removed, %lld failures",
        static_cast<long long>(progress.checked), static_cast<long long>(progress.changed),
        static_cast<long long>(progress.removed), static_cast<long long>(progress.failures));
    return line;
}

}  // namespace winmodel
