// SPDX-License-Identifier: MIT
// Accepting what packages explain (see package_acceptance.h).
#include "app/package_acceptance.h"

#include <mutex>
#include <string>
#include <utility>

#include "app/package_facts.h"
#include "scan/index_adapter.h"
#include "scan/index_directory.h"
#include "scan/scan_results.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"

namespace {

// Turns a finding that its package explains into the result of taking it into the index, and
// passes other results through unchanged. accepted_results chooses by the finding's kind: a
// changed or removed file goes through an index call made under index_lock, while a created one is
// only marked. When the index call fails, two results come back, the untouched finding first and
// the failure after it, and scan_tally.failures goes up by one.
bool accepting = false;       // set in the main thread while no scan thread runs
bool accepting_once = false;  // the same, for the window's one scan

// The file's name in its directory, from its program path ("C:\bin\ls" gives "ls").
std::string name_of(const std::string& drive_path) {
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the
    // name.
    return drive_path.substr(drive_path.rfind('\\') + 1);
}

// A changed file: its new CRC replaces the stored one.
std::vector<ScanResult> accept_changed(ScanResult result) {
    // A reference into result, so result is moved from only in a return, after the last use of
    // finding.
    const Finding& finding = *result.finding;
    int32_t stored = no_crc;
    CheckResult check = CHECK_INSERT_FAILED;
    {
        // The inner block lets the lock go before the result lines are built.
        const std::lock_guard<std::mutex> hold(index_lock);
        check = index_check_file(static_cast<uint16_t>(finding.new_crc), finding.drive_path.c_str(),
                                 true, &stored);
    }
    ScanResult accepted = file_result(
        check, check_result_lines(check, name_of(finding.drive_path), finding.drive_path),
        result.directory, finding.path, finding.drive_path, static_cast<uint16_t>(finding.new_crc),
        stored);
    // Only CHECK_REPLACED is acceptance. On any other outcome the finding keeps its changed kind
    // and stays unmarked, so it is still told as open.
    if (check != CHECK_REPLACED) {
        ++scan_tally.failures;
        return {std::move(result), std::move(accepted)};
    }
    // file_result is not given the package facts, so they are copied over before the accepted mark
    // is set.
    accepted.finding->package = finding.package;
    accepted.finding->package.accepted = true;
    return {std::move(accepted)};
}

// A removed file: its entry is deleted.
std::vector<ScanResult> accept_removed(ScanResult result) {
    const Finding& finding = *result.finding;
    int32_t stored = no_crc;
    RemovedCheck check = REMOVED_GONE;
    {
        const std::lock_guard<std::mutex> hold(index_lock);
        check = index_check_removed(finding.drive_path, true, &stored);
    }
    const std::string name = name_of(finding.drive_path);
    // One outcome alone is a failure here; REMOVED_GONE passes as accepted, unlike the strict test
    // in accept_changed.
    if (check == REMOVED_DELETE_FAILED) {
        ++scan_tally.failures;
        ScanResult failed = removed_result(
            check_result_lines(CHECK_DELETE_FAILED, name, finding.drive_path), result.directory,
            finding.path, finding.drive_path, finding.old_crc, true);
        return {std::move(result), std::move(failed)};
    }
    ScanResult accepted =
        removed_result(removed_file_lines(name, finding.drive_path, true), result.directory,
                       finding.path, finding.drive_path, finding.old_crc, false);
    accepted.finding->package = finding.package;
    accepted.finding->package.accepted = true;
    return {std::move(accepted)};
}

}  // namespace

void configure_package_acceptance(bool on) {
    accepting = on;
}

void accept_packages_in_one_scan(bool on) {
    accepting_once = on;
}

bool package_acceptance_on() {
    return accepting || accepting_once;
}

std::vector<ScanResult> accepted_results(ScanResult result) {
    // The test for a finding must come before the dereference in explained_by_package's argument.
    if (!package_acceptance_on() || !result.finding || !explained_by_package(*result.finding)) {
        return {std::move(result)};
    }
    switch (result.finding->kind) {
        case FindingKind::changed:
            return accept_changed(std::move(result));
        case FindingKind::removed:
            return accept_removed(std::move(result));
        case FindingKind::created:
            // No index call and no lock: the mark is the whole acceptance of a new file.
            result.finding->package.accepted = true;
            return {std::move(result)};
        // Other kinds, replaced among them, go on unmarked even when their package matches.
        default:
            return {std::move(result)};
    }
}
