// SPDX-License-Identifier: MIT
// The results the engine gives its output (see scan_results.h).
#include "scan/scan_results.h"

#include <utility>

#include "scan/shown_name.h"

namespace {

// The record of a result, whose message is the line the error list shows, or the status line
// when the result has no error line.
Finding record_of(const ScanResult& result, FindingKind kind, const std::string& host_path,
                  const std::string& drive_path) {
    Finding finding;
    finding.kind = kind;
    finding.path = host_path;
    finding.drive_path = drive_path;
    // Reads the lines out of result, so callers must set status and error before they call this,
    // or the message stays empty.
    finding.message = result.error.empty() ? result.status : result.error;
    return finding;
}

}  // namespace

ScanResult drive_unavailable_result(char letter, const std::string& root) {
    ScanResult result;
    result.kind = ScanResultKind::drive_unavailable;
    result.error = drive_unavailable_text(letter);
    // The braces make a string of two characters, "C:". With parentheses the letter would be taken
    // as a count, and 'C' would give 67 colons.
    result.finding = record_of(result, FindingKind::error, root, std::string{letter, ':'});
    return result;
}

ScanResult thread_started_result(std::string_view pattern) {
    ScanResult result;
    result.kind = ScanResultKind::thread_started;
    // finding stays unset, so the result carries no record.
    result.status = thread_started_line(pattern);
    return result;
}

ScanResult thread_finished_result(std::string_view pattern, int64_t files) {
    ScanResult result;
    result.kind = ScanResultKind::thread_finished;
    result.status = thread_finished_line(pattern, files);
    return result;
}

ScanResult file_result(CheckResult check, FileLines lines, const std::string& shown_dir,
                       const std::string& host_path, const std::string& full_path, uint16_t crc,
                       int32_t stored_crc) {
    ScanResult result;
    result.kind = ScanResultKind::file;
    result.status = std::move(lines.status);
    // The directory line goes only with an error line; a new file has none, so its directory stays
    // empty.
    if (!lines.error.empty()) {
        result.directory = shown_dir;
        result.error = std::move(lines.error);
    }
    // The failed outcomes keep this kind through the default below, as would an unchanged file.
    FindingKind kind = FindingKind::error;
    switch (check) {
        case CHECK_CREATED:
            kind = FindingKind::created;
            break;
        case CHECK_CHANGED:
            kind = FindingKind::changed;
            break;
        case CHECK_REPLACED:
            kind = FindingKind::replaced;
            break;
        default:
            break;
    }
    // Made after the lines were moved into result, because the message comes from there. The
    // reference is to the stored record, so the CRCs set below reach the caller.
    Finding& finding = result.finding.emplace(record_of(result, kind, host_path, full_path));
    // A failure keeps no_crc in both fields. That is -1, which a 16-bit crc cannot become: 65535
    // widens to 65535.
    if (kind != FindingKind::error) {
        finding.new_crc = crc;
    }
    // Only these kinds have an earlier CRC to compare: stored 100 and read 200 give old_crc 100
    // and new_crc 200, while a new file has new_crc alone.
    if (kind == FindingKind::changed || kind == FindingKind::replaced) {
        finding.old_crc = stored_crc;
    }
    return result;
}

ScanResult removed_result(FileLines lines, const std::string& shown_dir,
                          const std::string& host_path, const std::string& full_path,
                          int32_t stored_crc, bool failed) {
    ScanResult result;
    result.kind = ScanResultKind::removed;
    result.status = std::move(lines.status);
    result.directory = shown_dir;
    result.error = std::move(lines.error);
    // When a deletion fails, report_removed_files calls this twice for the entry: first as
    // removed, then with failed set.
    const FindingKind kind = failed ? FindingKind::error : FindingKind::removed;
    // new_crc stays no_crc, as there is no file left to read.
    result.finding.emplace(record_of(result, kind, host_path, full_path)).old_crc = stored_crc;
    return result;
}

ScanResult directory_failed_result(const std::string& dir, const std::string& host_dir,
                                   const char* line) {
    ScanResult result;
    result.kind = ScanResultKind::directory_failed;
    // The list gets the shown form, the record below the raw dir.
    result.directory = shown_name(dir);
    result.error = line;
    result.finding = record_of(result, FindingKind::error, host_dir, dir);
    return result;
}
