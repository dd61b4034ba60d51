// SPDX-License-Identifier: MIT
// Tests of app/cli/metrics_text and metrics_file: the whole text of one scan's metrics, the index
// label of names that would break the format, the metric left out when the entries are unknown,
// and the file replaced whole with its mode whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/cli/metrics_file.h"
#include "app/cli/metrics_text.h"
#include "tests/support/temp_tree.h"

namespace {

// Renders one fixed scan result as metrics text and compares it with the expected format, then
// writes short texts to a metrics file and reads back their content and mode. The text tests start
// from the same sample. The later ones change a single field in their own copy and check only the
// lines that field affects. The file test needs no sample, only a temporary directory and a umask
// that it sets and puts back itself.
ScanMetrics sample_metrics() {
    // The four findings, the failures and the status run from 1 to 6, so two of them swapped in
    // the output would show up as a wrong number.
    return ScanMetrics{.ended = 1798761600,
                       .seconds = 12.3456,
                       .files = 1234,
                       .new_files = 1,
                       .changed = 2,
                       .removed = 3,
                       .replaced = 4,
                       .failures = 5,
                       .complete = true,
                       .status = 6,
                       .index_entries = 1200,
                       .index = "/var/lib/fileward/fileward.idx"};
}

TEST(MetricsText, OneScanGivesEveryMetricWithHelpTypeAndIndexLabel) {
    // The label set is left open here: most metrics close it at once with a brace, while
    // fileward_findings first adds its kind label.
    const std::string i = "{index=\"/var/lib/fileward/fileward.idx\"";
    const std::string expected =
        "# HELP fileward_scan_end_timestamp_seconds When the last scan ended, in seconds since the "
        "epoch.\n"
        "# TYPE fileward_scan_end_timestamp_seconds gauge\n"
        "fileward_scan_end_timestamp_seconds" +
        i +
        "} 1798761600\n"
        "# HELP fileward_scan_duration_seconds How long the last scan took.\n"
        "# TYPE fileward_scan_duration_seconds gauge\n"
        "fileward_scan_duration_seconds" +
        i +
        "} 12.346\n"
        "# HELP fileward_files_checked Files whose checksum the last scan checked against the "
        "index.\n"
        "# TYPE fileward_files_checked gauge\n"
        "fileward_files_checked" +
        i +
        "} 1234\n"
        "# HELP fileward_findings Findings of the last scan since the baseline: new files beside "
        "an existing index, changed files (stored checksum kept), removed files, replaced files "
        "(new checksum stored).\n"
        "# TYPE fileward_findings gauge\n"
        "fileward_findings" +
        i +
        ",kind=\"new\"} 1\n"
        "fileward_findings" +
        i +
        ",kind=\"changed\"} 2\n"
        "fileward_findings" +
        i +
        ",kind=\"removed\"} 3\n"
        "fileward_findings" +
        i +
        ",kind=\"replaced\"} 4\n"
        "# HELP fileward_failures Files, directories and drives the last scan could not check, "
        "and its failed writes.\n"
        "# TYPE fileward_failures gauge\n"
        "fileward_failures" +
        i +
        "} 5\n"
        "# HELP fileward_scan_complete 1 when the last scan ran to its end, 0 when it was stopped "
        "or could not run.\n"
        "# TYPE fileward_scan_complete gauge\n"
        "fileward_scan_complete" +
        i +
        "} 1\n"
        "# HELP fileward_exit_status The exit status of the last scan: 0 all clear, 3 could not "
        "scan, 4 findings, 5 failures, 6 both.\n"
        "# TYPE fileward_exit_status gauge\n"
        "fileward_exit_status" +
        i +
        "} 6\n"
        "# HELP fileward_index_entries Entries in the index after the last scan.\n"
        "# TYPE fileward_index_entries gauge\n"
        "fileward_index_entries" +
        i + "} 1200\n";
    // Comparing the whole text also fixes the order of the metrics, the single HELP and TYPE pair
    // above the four findings lines, and the number format: 12.3456 seconds become 12.346, and the
    // end time keeps all its digits.
    EXPECT_EQ(metrics_text(sample_metrics()), expected);
}

TEST(MetricsText, IndexNamesThatWouldBreakTheFormatAreEscaped) {
    struct Case {
        const char* name;
        std::string index;
        const char* label;
    };
    // Two kinds of escape are expected: a quote or backslash gets a backslash before it, while a
    // line feed and the byte 0xff become a percent sign and two hex digits, %0A and %FF.
    const Case cases[] = {
        {"quote and backslash", "/srv/a\"b\\c.idx", "index=\"/srv/a\\\"b\\\\c.idx\""},
        {"line feed and a byte that is no UTF-8", "/srv/a\nb\xff.idx",
         "index=\"/srv/a%0Ab%FF.idx\""},
    };
    for (const Case& c : cases) {
        ScanMetrics metrics = sample_metrics();
        metrics.index = c.index;
        const std::string text = metrics_text(metrics);
        // The search runs from the opening brace to the line feed after the sample's 5, so the
        // label must be complete and the line unbroken.
        EXPECT_NE(text.find(std::string("fileward_failures{") + c.label + "} 5\n"),
                  std::string::npos)
            << c.name << ":\n"
            << text;
    }
}

TEST(MetricsText, UnknownEntriesLeaveTheirMetricOut) {
    ScanMetrics metrics = sample_metrics();
    // An entry count of -1 stands for unknown; printing it would report a negative number of
    // entries.
    metrics.index_entries = -1;
    const std::string text = metrics_text(metrics);
    // The bare name is searched for, so the HELP and TYPE lines have to go as well as the value.
    EXPECT_EQ(text.find("fileward_index_entries"), std::string::npos) << text;
    EXPECT_TRUE(
        text.ends_with("fileward_exit_status{index=\"/var/lib/fileward/fileward.idx\"} 6\n"))
        << text;
}

TEST(MetricsFile, ReplacesTheFileWholeReadableByAllOrWritesNothingWithoutItsDirectory) {
    TempTree tree;
    const std::string target = tree.file("fileward.prom");
    write_text(target, "old\n");
    // The old file starts as 0600, so the 0644 expected below cannot simply be the old mode
    // carried over.
    chmod(target.c_str(), 0600);
    // A umask of 077 would cut a new file's 0644 down to 0600. It belongs to the whole process, so
    // it is restored before the checks that can end the test early.
    const mode_t old_umask = umask(077);
    std::string failure;
    EXPECT_EQ(write_metrics_file(target, "new\n", &failure), MetricsWrite::written) << failure;
    // A missing parent directory has a result of its own, and the last check makes sure that the
    // directory was not created on the way.
    EXPECT_EQ(write_metrics_file(tree.file("none/fileward.prom"), "x\n", &failure),
              MetricsWrite::no_directory);
    umask(old_umask);
    EXPECT_EQ(read_text(target), "new\n");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_FALSE(std::filesystem::exists(tree.file("none")));
}

}  // namespace
