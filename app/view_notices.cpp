// SPDX-License-Identifier: MIT
// What the program tells beside its dialogs (see view_notices.h).
#include "app/view_notices.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "app/shell_texts.h"

namespace {

std::string counted(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A running scan wins over the countdown, so minutes_to_next_scan is not looked at until the scan
// is over.
std::string tray_text_of(const winmodel::ScanProgress& progress) {
    if (progress.running) {
        return std::string(program_name_prefix) + winmodel::progress_title(progress);
    }
    // Tests that a value is present, not that it is above zero: 0 minutes left still gives a text.
    if (!progress.minutes_to_next_scan) {
        return {};
    }
    // Split into hours and the minutes left over: 135 gives 2 and 15.
    const int64_t minutes = *progress.minutes_to_next_scan;
    char text[64];
    std::snprintf(text, sizeof text, next_scan_format, minutes / 60, minutes % 60);
    return text;
}

}  // namespace

void tell_beside_dialogs(winmodel::ScanProgress& progress) {
    progress.tray_text = tray_text_of(progress);
    // Cleared before the early return, so a notice of an earlier scan does not outlast it.
    progress.notice_summary.clear();
    progress.notice_body.clear();
    if (!progress.ended ||
        (progress.changed == 0 && progress.removed == 0 && progress.failures == 0)) {
        return;
    }
    std::string found;
    const auto add = [&found](int64_t count, const char* one, const char* many) {
        if (count > 0) {
            found += (found.empty() ? "" : ", ") + counted(count, one, many);
        }
    };
    // Zero unless packages were asked, which leaves every changed file in the leading count.
    const int64_t explained = progress.packages_asked ? progress.explained : 0;
    add(progress.changed - explained, notice_changed_one, notice_changed_many);
    // Must directly follow the changed count, since the words are joined to the last part of
    // found. Skipped when packages explain every change, as add then wrote nothing.
    if (progress.packages_asked && progress.changed > explained) {
        found += notice_not_explained_text;
    }
    add(progress.removed, notice_removed_one, notice_removed_many);
    add(progress.failures, notice_failure_one, notice_failure_many);
    if (explained > 0) {
        found += (found.empty() ? "" : notice_explained_separator) +
                 counted(explained, notice_changed_one, notice_changed_many) +
                 explained_by_packages_text;
    }
    progress.notice_summary = program_name_prefix + found;
    for (const std::string& finding : progress.first_findings) {
        progress.notice_body += (progress.notice_body.empty() ? "" : "\n") + finding;
    }
    // Explained changes count here too: 4 changed, 1 removed and 1 failure with 5 named leave 1
    // more. With none named the body stays empty.
    const int64_t total = progress.changed + progress.removed + progress.failures;
    const auto named = static_cast<int64_t>(progress.first_findings.size());
    if (total > named && named > 0) {
        char more[64];
        std::snprintf(more, sizeof more, notice_more_format, total - named);
        progress.notice_body += std::string("\n") + more;
    }
}
