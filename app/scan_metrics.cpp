// SPDX-License-Identifier: MIT
// The metrics file of a run (see scan_metrics.h).
#include "app/scan_metrics.h"

#include <ctime>

#include "app/cli/metrics_file.h"
#include "app/cli/metrics_text.h"
#include "app/json_target_check.h"
#include "app/scan_outputs.h"
#include "app/shell_texts.h"
#include "scan/index_files.h"
#include "scan/shown_name.h"

namespace {

// Keeps the metrics target from set-up on and turns one scan's share of the run outcome into the
// metrics file. Start asks for a refusal before it opens the index, and the write follows once the
// outcome is complete.
std::string metrics_target;  // absolute; empty: no metrics file

}  // namespace

void configure_scan_metrics(const std::string& target) {
    metrics_target = target;
}

bool scan_metrics_configured() {
    return !metrics_target.empty();
}

// Empty also when no metrics file is wanted. The caller must heed a refusal, as write_scan_metrics
// does not check the target again.
std::string scan_metrics_refusal() {
    if (metrics_target.empty() || !is_own_file_target(metrics_target)) {
        return {};
    }
    return metrics_subject + shown_name(metrics_target) + json_target_own_file_text;
}

void write_scan_metrics(const RunOutcome& scan, bool complete, int64_t index_entries) {
    if (metrics_target.empty()) {
        return;
    }
    // Only a scan that ran has replaced files; one that could not start kept the last count.
    const int64_t replaced = scan.scans > 0 ? replaced_files_of_scan() : 0;
    ScanMetrics metrics;
    metrics.ended = std::time(nullptr);
    metrics.seconds = scan.seconds;
    metrics.files = scan.checked;
    // Stays 0 for a scan whose index was just created, where every file is new.
    metrics.new_files = scan.created_after_baseline;
    // Keeps the two counts apart: 5 changed with 2 replaced gives 3 and 2.
    metrics.changed = scan.changed - replaced;
    metrics.removed = scan.removed;
    metrics.replaced = replaced;
    metrics.failures = scan.failures;
    metrics.status = exit_status(scan);
    // When no thread was launched, end_of_scan still passes complete as true; the status corrects
    // that.
    metrics.complete = complete && metrics.status != exit_could_not_scan;
    metrics.index_entries = index_entries;
    metrics.index = index_files().index;
    std::string failure;
    if (write_metrics_file(metrics_target, metrics_text(metrics), &failure) ==
        MetricsWrite::failed) {
        // Noted after metrics.status was taken, so it counts for the run only.
        note_run_failure(metrics_subject + shown_name(metrics_target) + not_written_text + " (" +
                         shown_name(failure) + ")");
    }
}
