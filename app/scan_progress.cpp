// SPDX-License-Identifier: MIT
// The scan's progress for the window (see scan_progress.h). It only reads: the tally is reset at
// each Start and counted by the scan threads; the run's outcome gains one scan, with its
// seconds, at each end of scan. An ended scan's package facts are the tally the package facts
// keep until the next scan begins. A scan is running while scan_active is set and no new scan has
// been counted since it was first seen. The view's first query may come after the run's first
// scan has ended (a Start scan of a small drive): what it has seen starts from no scan at all, so
// that scan is told as ended, once.
//
// Threads: main thread only, but for note_walked_directory.
#include "app/scan_progress.h"

#include <chrono>
#include <mutex>

#include "app/countdown.h"
#include "app/package_facts.h"
#include "app/run_outcome.h"
#include "app/scan_outputs.h"
#include "app/settings.h"
#include "app/view_notices.h"
#include "platform/kernel/host_path.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan/shown_name.h"

namespace {

struct Seen {
    int64_t scans = 0;          // run_outcome.scans when last seen
    double seconds_before = 0;  // run_outcome.seconds before the last counted scan
    bool running = false;       // a scan was seen running and has not been counted yet
    std::chrono::steady_clock::time_point started;  // when it was first seen running
    bool ended = false;                             // a scan has been counted
    double last_seconds = 0;                        // how long the last counted scan took
};

Seen seen;

std::mutex walked_mutex;
std::string walked_directory;  // guarded by walked_mutex

constexpr size_t first_findings_shown = 3;

}  // namespace

winmodel::ScanProgress scan_progress(HWND /*frame*/) {
    const auto now = std::chrono::steady_clock::now();
    if (run_outcome.scans < seen.scans) {
        seen = Seen{};  // a new run
    }
    if (run_outcome.scans != seen.scans) {
        seen.last_seconds = run_outcome.seconds - seen.seconds_before;
        seen.seconds_before = run_outcome.seconds;
        seen.scans = run_outcome.scans;
        seen.running = false;
        seen.ended = true;
    }
    if (scan_active != 0 && !seen.running) {
        seen.running = true;
        seen.started = now;
    }
    winmodel::ScanProgress progress;
    progress.running = seen.running;
    progress.ended = !seen.running && seen.ended;
    progress.checked = scan_tally.checked;
    progress.created = scan_tally.created;
    progress.changed = scan_tally.changed;
    progress.removed = scan_tally.removed;
    progress.failures = scan_tally.failures;
    progress.bytes = scan_tally.bytes;
    if (progress.running) {
        progress.seconds = std::chrono::duration<double>(now - seen.started).count();
        const std::string walked = last_walked_directory();
        progress.directory = shown_name(walked);
        std::string host;
        if (!walked.empty() && host_path_of(walked.c_str(), &host) == NO_ERROR) {
            progress.host_directory = shown_name(host);
        }
    } else {
        progress.seconds = seen.last_seconds;
    }
    progress.scan = seen.scans;
    if (progress.ended) {
        const PackageTally packages = package_tally();
        progress.packages_asked = packages.asked;
        progress.explained = packages.explained;
    }
    if (progress.ended && (progress.changed > 0 || progress.removed > 0 || progress.failures > 0)) {
        progress.first_findings = first_findings_of_scan(first_findings_shown);
    }
    if (const std::optional<ULONG> minutes = countdown_minutes_shown();
        minutes && !progress.running) {
        progress.minutes_to_next_scan = *minutes;
    }
    tell_beside_dialogs(progress);
    return progress;
}

void note_walked_directory(const std::string& dir) {
    std::unique_lock lock(walked_mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        walked_directory = dir;
    }
}

std::string last_walked_directory() {
    std::lock_guard lock(walked_mutex);
    return walked_directory;
}

void forget_walked_directory() {
    std::lock_guard lock(walked_mutex);
    walked_directory.clear();
}

void install_scan_progress() {
    seen = Seen{};
    winmodel::set_progress_query(scan_progress);
}
