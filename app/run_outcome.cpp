// SPDX-License-Identifier: MIT
// What the run came to (see run_outcome.h).
#include "app/run_outcome.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "app/shell_texts.h"

// Keeps one tally for the whole process and turns it into an exit status, a line that explains
// that status and a summary. The note functions append to the global tally; exit_status ranks what
// an outcome holds, and exit_status_line switches on that rank, so the number and the words agree.
// The status and text functions read just the outcome they are given, so they work alike on the
// run's total and on the part that outcome_since cuts out of it.
RunOutcome run_outcome;

void reset_run_outcome() {
    run_outcome = RunOutcome{};
}

void note_could_not_scan(const std::string& why) {
    run_outcome.could_not_scan.push_back(why);
}

// The failure is recorded twice, as a phrase and in the failures count. exit_status_line subtracts
// the number of phrases from the count, so the two must grow together.
void note_run_failure(const std::string& what) {
    run_outcome.run_failures.push_back(what);
    ++run_outcome.failures;
}

int exit_status(const RunOutcome& outcome) {
    if (outcome.second_copy) {
        return exit_second_copy;
    }
    // One entry is enough, even when other scans of the run finished.
    if (!outcome.could_not_scan.empty()) {
        return exit_could_not_scan;
    }
    if (outcome.nothing_to_do) {
        return exit_nothing_to_do;
    }
    // Each kind is compared with its own accepted count, so accepting one kind can't hide another:
    // 2 changed with 2 accepted and 1 removed with 0 accepted is still a finding.
    const bool changed = outcome.changed > outcome.accepted_changed ||
                         outcome.removed > outcome.accepted_removed ||
                         outcome.created_after_baseline > outcome.accepted_created;
    const bool failed = outcome.failures > 0;
    return changed && failed ? exit_changed_and_failures
           : changed         ? exit_changed
           : failed          ? exit_failures
                             : exit_all_clear;
}

namespace {

std::string plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

std::string counts(const RunOutcome& outcome) {
    // Shown once a package database was read, even at zero: "(0 explained...)" differs from no
    // lookup at all.
    const std::string explained =
        outcome.package_scans > 0
            ? " (" + std::to_string(outcome.explained) + explained_by_packages_text + ")"
            : "";
    const std::string accepted =
        outcome.accepting ? ", " +
                                std::to_string(outcome.accepted_changed + outcome.accepted_created +
                                               outcome.accepted_removed) +
                                accepted_count_text
                          : "";
    // The new files here include those of a first scan, so this may say "12 new" while exit_status
    // finds nothing.
    return plural(outcome.checked, "file", "files") + " checked, " +
           std::to_string(outcome.created) + " new, " + std::to_string(outcome.changed) +
           " changed" + explained + ", " + std::to_string(outcome.removed) + " removed, " +
           plural(outcome.failures, "failure", "failures") + accepted;
}

}  // namespace

std::string exit_status_line(const RunOutcome& outcome, bool with_counts) {
    std::string why;
    switch (exit_status(outcome)) {
        case exit_second_copy:
            why = "another copy is running, so this one ends";
            break;
        case exit_could_not_scan:
            why = "could not scan: " + joined(outcome.could_not_scan);
            break;
        case exit_nothing_to_do:
            return nothing_to_do_text;
        case exit_all_clear:
            return {};
        // Statuses 4 to 6. Whatever raised the status leaves at least one positive difference or
        // one phrase below, so the line has a reason to give.
        default: {
            std::vector<std::string> found;
            const int64_t changed = outcome.changed - outcome.accepted_changed;
            const int64_t removed = outcome.removed - outcome.accepted_removed;
            const int64_t created = outcome.created_after_baseline - outcome.accepted_created;
            const char* kept = outcome.accepting ? " found and kept" : " found";
            if (changed > 0) {
                found.push_back(plural(changed, "changed file", "changed files") + kept);
            }
            if (removed > 0) {
                found.push_back(plural(removed, "removed file", "removed files") + kept);
            }
            if (created > 0) {
                found.push_back(plural(created, "new file", "new files") + kept +
                                " since the baseline");
            }
            // What remains are the items of the checks themselves: 3 failures with 1 phrase noted
            // give "2 items could not be checked", and the phrase follows on its own.
            const int64_t unchecked =
                outcome.failures - static_cast<int64_t>(outcome.run_failures.size());
            if (unchecked > 0) {
                found.push_back(plural(unchecked, "item", "items") +
                                " could not be checked (see the error list or the report)");
            }
            found.insert(found.end(), outcome.run_failures.begin(), outcome.run_failures.end());
            why = joined(found) + (with_counts ? " (" + counts(outcome) + ")" : "");
            break;
        }
    }
    return "fileward: " + why + "\n";
}

int exit_status_priority(int status) {
    constexpr int priority_error = 3;
    constexpr int priority_warning = 4;
    constexpr int priority_info = 6;
    return status == exit_all_clear ? priority_info
           : status == exit_changed ? priority_warning
                                    : priority_error;
}

namespace {

// The lists grow only at the end, so the entries past the old length are the new ones: 2 before
// and 5 now give the last 3. The min keeps the start within the list when it is now shorter, which
// gives an empty result.
std::vector<std::string> added_since(const std::vector<std::string>& now,
                                     const std::vector<std::string>& before) {
    return {now.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), now.size())),
            now.end()};
}

}  // namespace

// before must be a copy taken earlier in the same run; after reset_run_outcome the differences
// could turn negative.
RunOutcome outcome_since(const RunOutcome& before) {
    RunOutcome since;
    since.second_copy = run_outcome.second_copy && !before.second_copy;
    since.nothing_to_do = run_outcome.nothing_to_do && !before.nothing_to_do;
    since.could_not_scan = added_since(run_outcome.could_not_scan, before.could_not_scan);
    since.scans = run_outcome.scans - before.scans;
    since.checked = run_outcome.checked - before.checked;
    since.created = run_outcome.created - before.created;
    since.created_after_baseline =
        run_outcome.created_after_baseline - before.created_after_baseline;
    since.changed = run_outcome.changed - before.changed;
    since.removed = run_outcome.removed - before.removed;
    since.failures = run_outcome.failures - before.failures;
    since.package_scans = run_outcome.package_scans - before.package_scans;
    since.explained = run_outcome.explained - before.explained;
    // A mode of the run, not a count, so it is taken over as it is.
    since.accepting = run_outcome.accepting;
    since.accepted_changed = run_outcome.accepted_changed - before.accepted_changed;
    since.accepted_created = run_outcome.accepted_created - before.accepted_created;
    since.accepted_removed = run_outcome.accepted_removed - before.accepted_removed;
    since.run_failures = added_since(run_outcome.run_failures, before.run_failures);
    since.seconds = run_outcome.seconds - before.seconds;
    return since;
}

std::string summary_line(const RunOutcome& outcome) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", outcome.seconds);
    return "fileward: " + counts(outcome) + ", " + seconds + " s\n";
}
