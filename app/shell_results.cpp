// SPDX-License-Identifier: MIT
// The shell's own findings as results (see shell_results.h).
#include "app/shell_results.h"

namespace {

// Each result here starts in shell_finding, which fills the record; the two line variants then
// copy the same text into error or status, so the shown line and the recorded message cannot
// differ.
ScanResult shell_finding(FindingKind kind, const std::string& message, const std::string& path) {
    ScanResult result;
    result.kind = ScanResultKind::shell_finding;
    // Creates the finding first, because the writes through it below need one to exist.
    result.finding.emplace();
    result.finding->kind = kind;
    result.finding->path = path;
    result.finding->message = message;
    return result;
}

}  // namespace

ScanResult shell_error(const std::string& message, const std::string& path) {
    return shell_finding(FindingKind::error, message, path);
}

ScanResult shell_error_line(const std::string& line, const std::string& path) {
    ScanResult result = shell_finding(FindingKind::error, line, path);
    result.error = line;
    return result;
}

ScanResult shell_notice_line(const std::string& line, const std::string& path) {
    ScanResult result = shell_finding(FindingKind::notice, line, path);
    result.status = line;
    return result;
}
