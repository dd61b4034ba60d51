// SPDX-License-Identifier: MIT
// The finding lines (see finding_lines.h).
#include "app/finding_lines.h"

#include <string_view>
#include <utility>

#include "app/package_facts.h"
#include "app/shell_texts.h"
#include "scan/shown_name.h"

namespace {

// The words of an error line: the line without its "ERROR: " or "ERROR - " in front.
std::string_view error_words(std::string_view line) {
    // Removes at most one prefix, the first that matches. The result is a view into the caller's
    // text and is valid only as long as that text.
    for (const char* prefix : error_line_prefixes) {
        if (line.starts_with(prefix)) {
            return line.substr(std::string_view(prefix).size());
        }
    }
    return line;
}

}  // namespace

// An empty result means the finding gets no line: a notice, or a created file while new files are
// not named. Callers must test for it.
std::string finding_line(const Finding& finding, bool new_files) {
    switch (finding.kind) {
        case FindingKind::created:
            if (!new_files) {
                return {};
            }
            [[fallthrough]];
        case FindingKind::changed:
        case FindingKind::replaced:
        case FindingKind::removed:
            return std::string(finding_kind_name(finding.kind)) + " " + shown_name(finding.path) +
                   package_facts_words(finding);
        case FindingKind::error: {
            std::string line = std::string(finding_kind_name(finding.kind)) + " ";
            // An error need not concern a file; without a path the separator is left out too, so
            // the words directly follow the kind.
            if (!finding.path.empty()) {
                line += shown_name(finding.path) + finding_line_error_separator;
            }
            line += error_words(finding.message);
            return line;
        }
        case FindingKind::notice:
            break;
    }
    return {};
}

void FindingLines::begin() {
    const std::lock_guard<std::mutex> hold(lock_);
    new_files_ = false;
    named_.clear();
}

// Affects only results that arrive afterwards, since each line is made or dropped on arrival.
// Created files reported while this was off do not appear later, so it belongs after begin, which
// turns it off.
void FindingLines::name_new_files(bool on) {
    const std::lock_guard<std::mutex> hold(lock_);
    new_files_ = on;
}

void FindingLines::result(const ScanResult& result) {
    if (!result.finding) {
        return;
    }
    const std::lock_guard<std::mutex> hold(lock_);
    std::string line = finding_line(*result.finding, new_files_);
    if (!line.empty()) {
        // The kind and the package verdict are stored beside the text so that first_findings can
        // choose and order lines without the finding itself.
        named_.push_back(
            Named{result.finding->kind, explained_by_package(*result.finding), std::move(line)});
    }
}

// Returns copies made under the lock, so the caller can use them while further results arrive.
std::vector<std::string> FindingLines::lines() const {
    const std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> all;
    all.reserve(named_.size());
    for (const Named& named : named_) {
        all.push_back(named.line);
    }
    return all;
}

std::vector<std::string> FindingLines::first_findings(size_t count) const {
    const std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> first;
    // Those the package database does not explain first, then those it does.
    for (const bool explained : {false, true}) {
        for (const Named& named : named_) {
            // Tested before adding, so a count of 0 gives nothing.
            if (first.size() == count) {
                return first;
            }
            // Created files are left out here although lines() has them. With A changed and
            // explained, B created, and C removed and unexplained, a count of 2 gives C, then A;
            // within each pass the order of arrival holds.
            if (named.kind != FindingKind::created && named.explained == explained) {
                first.push_back(named.line);
            }
        }
    }
    return first;
}
