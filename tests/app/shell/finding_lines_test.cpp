// SPDX-License-Identifier: MIT
// The finding lines: the line of each kind of finding by host path, a failure's line with the
// words of its error line, new files named only beside a baseline, and the first findings the
// notification names.
#include "app/finding_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The drive path is the same for every finding and occurs in no expected line, so a line built
// from it instead of the host path fails the comparison.
Finding finding(FindingKind kind, const std::string& path, const std::string& message = "") {
    Finding made;
    made.kind = kind;
    made.path = path;
    made.drive_path = "C:\\X";
    made.message = message;
    return made;
}

// Results made here carry a record; a plain ScanResult{} stands for one without.
ScanResult result_of(const Finding& record) {
    ScanResult result;
    result.finding = record;
    return result;
}

TEST(FindingLinesTest, EachKindHasItsLine) {
    struct Case {
        Finding finding;
        bool new_files;
        // Empty when the finding gets no line at all.
        std::string line;
    };
    // The escape character 0x1B becomes %1B and '%' itself becomes %25, so a shown path stays
    // unambiguous and sends no control sequence to a terminal. An error line drops a leading
    // "ERROR: " or "ERROR - " and keeps other words whole; with an empty path the colon goes too.
    // A notice has no line even when new files are named.
    const Case cases[] = {
        {finding(FindingKind::changed, "/usr/bin/su"), false, "changed /usr/bin/su"},
        {finding(FindingKind::replaced, "/usr/bin/su"), false, "replaced /usr/bin/su"},
        {finding(FindingKind::created, "/usr/bin/backdoor"), true, "new /usr/bin/backdoor"},
        {finding(FindingKind::created, "/usr/bin/backdoor"), false, ""},
        {finding(FindingKind::changed, "/usr/bin/a\x1b[2J%b"), false,
         "changed /usr/bin/a%1B[2J%25b"},
        {finding(FindingKind::error, "/etc/ssl/private", "ERROR: Could not search this directory"),
         false, "error /etc/ssl/private: Could not search this directory"},
        {finding(FindingKind::error, "/usr/bin/ls",
                 "ERROR - ls could not be inserted into the "
                 "B+Tree"),
         false, "error /usr/bin/ls: ls could not be inserted into the B+Tree"},
        {finding(FindingKind::error, "/usr/bin/ls", "Unable to open file ls"), false,
         "error /usr/bin/ls: Unable to open file ls"},
        {finding(FindingKind::error, "", "ERROR: Drive D: is not available"), false,
         "error Drive D: is not available"},
        {finding(FindingKind::notice, "/work/fileward.idx", "restored"), true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finding_line(c.finding, c.new_files), c.line) << c.finding.path;
    }
}

TEST(FindingLinesTest, KeepsTheResultsOrderAndForgetsTheLastScan) {
    FindingLines lines;
    lines.begin();
    // This arrives before name_new_files(true), so it gets no line, and setting the flag
    // afterwards does not bring it back.
    lines.result(result_of(finding(FindingKind::created, "/a/first-scan")));
    lines.name_new_files(true);
    lines.result(ScanResult{});  // no record: no line
    lines.result(result_of(finding(FindingKind::created, "/a/new")));
    lines.result(result_of(finding(FindingKind::changed, "/a/changed")));
    lines.result(result_of(finding(FindingKind::error, "/a/dir", "ERROR: Could not search")));
    lines.result(result_of(finding(FindingKind::replaced, "/a/replaced")));
    EXPECT_EQ(lines.lines(),
              (std::vector<std::string>{"new /a/new", "changed /a/changed",
                                        "error /a/dir: Could not search", "replaced /a/replaced"}));
    // Three of the four lines qualify once the new file is passed over; the limit of 2 then cuts
    // off "replaced /a/replaced".
    EXPECT_EQ(lines.first_findings(2),
              (std::vector<std::string>{"changed /a/changed", "error /a/dir: Could not search"}))
        << "the notification names changes and failures, not new files";
    // begin() must drop the four lines and also switch the naming of new files off again; if the
    // flag survived, "/a/again" would appear.
    lines.begin();
    lines.result(result_of(finding(FindingKind::created, "/a/again")));
    EXPECT_TRUE(lines.lines().empty()) << "a new scan names no new file until it has a baseline";
}

TEST(FindingLinesTest, FirstFindingsNameThoseNoPackageExplainsFirst) {
    const auto with_facts = [](FindingKind kind, const std::string& path, PackageMatch match) {
        Finding made = finding(kind, path);
        made.package = {true, "tools", "1.0", match, false};
        return made;
    };
    // Findings whose package matches move behind the others, and each group keeps the order of
    // arrival: tampered, unasked, then upgraded, accepted. The limit of 3 leaves out accepted.
    FindingLines lines;
    lines.begin();
    lines.result(result_of(with_facts(FindingKind::changed, "/a/upgraded", PackageMatch::matches)));
    lines.result(result_of(with_facts(FindingKind::changed, "/a/tampered", PackageMatch::differs)));
    lines.result(
        result_of(with_facts(FindingKind::replaced, "/a/accepted", PackageMatch::matches)));
    // Without package facts the line has no words in parentheses, and the finding ranks with those
    // no package explains.
    lines.result(result_of(finding(FindingKind::changed, "/a/unasked")));
    EXPECT_EQ(lines.first_findings(3),
              (std::vector<std::string>{
                  "changed /a/tampered (tools 1.0, DOES NOT MATCH the package)",
                  "changed /a/unasked", "changed /a/upgraded (tools 1.0, matches the package)"}));
}

}  // namespace
