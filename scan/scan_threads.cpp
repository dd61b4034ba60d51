// SPDX-License-Identifier: MIT
// The scan threads: launch_scan_threads and wait_scan_threads in the main thread, scan_thread in
// each scan thread.
#include "scan/scan_threads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/kernel/dos.h"
#include "scan/scan_results.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"

ScanJob scan_job;

namespace {

// The stack a scan thread asks for; the walk keeps its levels on the heap, so this does not
// depend on the depth of the tree (begin_thread adds room for the C library and sanitizers).
constexpr ULONG scan_thread_stack = 8192;

// The idle-time class, 20 levels up within it.
constexpr SHORT idle_priority_change = 20;

// Threads of the last launch not yet waited for. Main thread only.
std::vector<TID> launched_threads;

// The drives whose directory exists: each other one gets its result and counts as a failure.
std::string available_drives(const std::string& drives, ScanOutput& output) {
    std::string available;
    for (const char letter : drives) {
        std::string root;
        struct stat status {};
        if (host_path_of(std::string{letter, ':'}.c_str(), &root) == NO_ERROR &&
            stat(root.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            available.push_back(letter);
            continue;
        }
        ++scan_tally.failures;
        output.result(drive_unavailable_result(letter, root));
    }
    return available;
}

void launch_failed(ScanOutput& output) {
    ScanResult result;
    result.kind = ScanResultKind::launch_failed;
    output.result(result);
}

}  // namespace

int32_t launch_scan_threads(const ScanRequest& request) {
    wait_scan_threads();
    reset_scan_tally();
    scan_job.drives = available_drives(request.drives, *request.output);
    scan_job.output = request.output;
    scan_job.replace = request.replace;
    scan_job.hidden = request.hidden;
    scan_job.skipped = skipped_files_of(request.own_files, request.own_families);
    scan_job.readers =
        readers_per_thread(request.readers, static_cast<uint32_t>(request.patterns.size()),
                           sysconf(_SC_NPROCESSORS_ONLN));
    scan_job.read_file = request.read_file;
    if (request.patterns.empty()) {
        return 0;
    }
    if (handover_sem == 0 && DosCreateSem(CSEM_PUBLIC, &handover_sem, nullptr) != NO_ERROR) {
        handover_sem = 0;
        launch_failed(*request.output);
        return 0;
    }
    for (const std::string& pattern : request.patterns) {
        DosSemSet(handover_sem);
        scan_job.pattern = pattern;
        TID tid = 0;
        if (begin_thread(scan_thread, &scan_job, scan_thread_stack, &tid) != NO_ERROR) {
            DosSemClear(handover_sem);
            launch_failed(*request.output);
            continue;
        }
        launched_threads.push_back(tid);
        DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, idle_priority_change, tid);
        DosSemWait(handover_sem, SEM_INDEFINITE_WAIT);
    }
    return static_cast<int32_t>(launched_threads.size());
}

void wait_scan_threads() {
    for (const TID tid : launched_threads) {
        wait_thread(tid);
    }
    launched_threads.clear();
}

void scan_thread(void* argument) {
    const ScanJob& job = *static_cast<const ScanJob*>(argument);
    const std::string pattern = job.pattern;
    // From here on the launcher may write the next pattern into the job.
    DosSemClear(handover_sem);
    job.output->result(thread_started_result(pattern));
    int64_t files = 0;
    std::vector<RemovedFile> removed;
    for (const char drive : job.drives) {
        if (scan_active.load() == 0) {
            break;
        }
        scan_directory(std::string(1, drive) + ":\\" + pattern,
                       job.hidden ? FILE_HIDDEN : FILE_NORMAL, job, files, removed);
    }
    // Only a walk that finished every drive knows which files are gone.
    if (scan_active.load() != 0) {
        report_removed_files(removed, job.replace, *job.output);
    }
    job.output->result(thread_finished_result(pattern, files));
}
