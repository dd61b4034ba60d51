// SPDX-License-Identifier: MIT
// The metrics file that --metrics writes after each scan: the values of a scan with changes, of a
// scan stopped before its end and of one that could not run, what a file that cannot be written
// does to the run, and that promtool takes the file the program wrote.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The samples of a metrics file: "name{labels}" -> value; comment lines left out.
std::map<std::string, std::string> samples_of(const std::string& text) {
    std::map<std::string, std::string> samples;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The split is at the last blank, not the first, because the path in the index label may
        // itself hold blanks. It takes the value to be the last field, so a sample with a
        // timestamp after its value would be split in the wrong place.
        const size_t blank = line.rfind(' ');
        if (!line.empty() && line[0] != '#' && blank != std::string::npos) {
            samples[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }
    return samples;
}

// The helpers share one metrics path in the working directory. The file is read afresh for each
// value, so a check tells of the latest scan and must come before the next one.
class MetricsTest : public FilewardTest {
  protected:
    std::string metrics_path() const { return work() + "/fileward.prom"; }
    RunResult scan(const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments{"--scan", "--metrics", metrics_path()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return run_with(arguments);
    }
    // The value of metric for this test's index, with the labels beside the index's.
    std::string value(const std::string& metric, const std::string& labels = "") {
        // The label is compared as text, so the working directory is resolved first; a symbolic
        // link in its path would otherwise give a key that matches no sample. The directory must
        // exist, or canonical throws.
        const std::string index = fs::canonical(work()).string() + "/fileward.idx";
        // The index label comes first and the others follow a comma, as in
        // fileward_findings{index="/w/fileward.idx",kind="new"}. The same labels in another order
        // would not be found.
        const std::string key =
            metric + "{index=\"" + index + "\"" + (labels.empty() ? "" : "," + labels) + "}";
        const auto samples = samples_of(read_text(metrics_path()));
        const auto found = samples.find(key);
        // A missing sample gives a text that can equal no expected number, and the failed check
        // then prints the key that was looked for.
        return found == samples.end() ? "(no " + key + ")" : found->second;
    }
    std::string findings(const char* kind) {
        return value("fileward_findings", std::string("kind=\"") + kind + "\"");
    }
    // The findings of the last scan by kind, each "kind count", in the metrics' order.
    std::string findings_by_kind() {
        std::string said;
        for (const char* kind : {"new", "changed", "removed", "replaced"}) {
            said += std::string(said.empty() ? "" : ", ") + kind + " " + findings(kind);
        }
        return said;
    }
};

TEST_F(MetricsTest, ScansWithChangesGiveTheirCountsAndPromtoolTakesTheFile) {
    const RunResult first = scan();
    ASSERT_EQ(first.status, 0) << first;
    EXPECT_EQ(value("fileward_files_checked"), "2");
    EXPECT_EQ(findings("new"), "0") << "the files of the baseline are no finding";
    EXPECT_EQ(value("fileward_index_entries"), "2");
    EXPECT_EQ(value("fileward_scan_complete"), "1");
    EXPECT_EQ(value("fileward_exit_status"), "0");
    struct stat status {};
    ASSERT_EQ(stat(metrics_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "the collector runs as another user";

    // One change of each kind: A.EXE changes, C.EXE appears and B.DLL goes. Two files are left to
    // check, while the index holds three entries: A, C and the removed B.
    write_text(drive_c("A.EXE"), "changed");
    write_text(drive_c("C.EXE"), "new");
    fs::remove(drive_c("sub/B.DLL"));
    // Whole seconds, so both bounds below include equality: a scan can start and end within the
    // same second.
    const std::time_t before = std::time(nullptr);
    const RunResult second = scan();
    ASSERT_EQ(second.status, 4) << second;
    EXPECT_EQ(value("fileward_files_checked"), "2");
    EXPECT_EQ(findings_by_kind(), "new 1, changed 1, removed 1, replaced 0");
    EXPECT_EQ(value("fileward_failures"), "0");
    EXPECT_EQ(value("fileward_index_entries"), "3") << "a removed entry stays without Replace";
    EXPECT_EQ(value("fileward_exit_status"), "4");
    const long long ended = std::stoll(value("fileward_scan_end_timestamp_seconds"));
    EXPECT_GE(ended, before);
    EXPECT_LE(ended, std::time(nullptr));
    // The skip leaves the test here, so without promtool the --replace scan at the end does not
    // run either; the checks above have been made by then.
    if (std::system("promtool --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "promtool is missing (Debian package prometheus)";
    }
    // Standard error is joined to the pipe, so that complaints reach said whichever stream they
    // are written to.
    const std::string check = "promtool check metrics < '" + metrics_path() + "' 2>&1";
    FILE* pipe = popen(check.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        said += buffer;
    }
    EXPECT_EQ(pclose(pipe), 0) << said << read_text(metrics_path());
    EXPECT_EQ(said, "") << "promtool's lint has something to say";

    // The scan before left the old entry of A.EXE in place, so A differs again and now counts as
    // replaced, not changed. C.EXE has its entry already and is no longer new. B.DLL is told as
    // removed once more, and its entry goes: 3 - 1 = 2.
    const RunResult replaced = scan({"--replace"});
    ASSERT_EQ(replaced.status, 4) << replaced;
    EXPECT_EQ(findings_by_kind(), "new 0, changed 0, removed 1, replaced 1");
    EXPECT_EQ(value("fileward_index_entries"), "2") << "Replace deletes the removed entry";
}

TEST_F(MetricsTest, ScanStoppedBeforeItsEndIsIncompleteAndFailed) {
    ASSERT_EQ(scan().status, 0);
    const int big = open(drive_c("BIG.EXE").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(big, 0);
    // A sparse file of 2^40 bytes takes almost no disk space but far too long to read, which keeps
    // the scan busy until the signal comes. The shift is made in off_t, as it would overflow an
    // int.
    const bool grown = ftruncate(big, off_t{1} << 40) == 0;
    close(big);
    if (!grown) {
        GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
    }
    FilewardRun program(View::headless, work(), {}, Identity::test_user,
                        {"--scan", "--metrics", metrics_path()});
    // The work file shows that the scan is under way; a signal sent earlier could end the program
    // before there was a scan to stop.
    ASSERT_TRUE(wait_for_path(program, index_path() + ".work")) << "the scan did not start";
    program.send(SIGTERM);
    const RunResult result = program.finish();
    ASSERT_EQ(result.status, 5) << result;
    // The first scan left a metrics file with exit status 0, so these values also show that the
    // stopped scan wrote its own over it.
    EXPECT_EQ(value("fileward_scan_complete"), "0");
    EXPECT_EQ(value("fileward_exit_status"), "5");
    EXPECT_EQ(value("fileward_failures"), "1");
}

// Where the metrics cannot or may not go.
struct TargetCase {
    const char* name;
    const char* target;  // in the working directory; "INDEX": the index itself
    bool planted_link;   // the target is a link to a file outside the working directory
    int status;
    const char* error;  // a part of standard error
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's bytes.
void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.name;
}

class MetricsTargetTest : public MetricsTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(MetricsTargetTest, TargetThatCannotTakeTheMetricsIsSaidAndLeftAlone) {
    const TargetCase& c = GetParam();
    // This scan makes the index, without --metrics, so that there are contents to compare after
    // the run under test.
    ASSERT_EQ(run_with({"--scan"}).status, 0);
    const std::string index_before = read_text(index_path());
    const std::string target = work() + "/" + c.target;
    const std::string outside = env.tree().file("outside.prom");
    if (c.planted_link) {
        write_text(outside, "kept\n");
        fs::create_symlink(outside, target);
    }
    const RunResult result = run_with({"--scan", "--metrics", target});
    EXPECT_EQ(result.status, c.status) << result;
    EXPECT_TRUE(contains(result.standard_error, c.error)) << result;
    // No file on the drive changes between the two scans, so the index must be the same byte for
    // byte even where the second scan runs to its end.
    EXPECT_EQ(read_text(index_path()), index_before) << "the index was written over";
    if (c.planted_link) {
        EXPECT_EQ(read_text(outside), "kept\n") << "written through the link";
    }
}

// The status tells the outcomes apart: 5 for a write that failed, 3 for a target that is refused,
// and 0 for a missing directory, which is only mentioned on standard error.
const TargetCase target_cases[] = {
    {"LinkIsAFailedWrite", "link.prom", true, 5, "link.prom could not be written ("},
    {"IndexIsRefused", "fileward.idx", false, 3, " is one of the program's own files"},
    {"DirectoryEndsTheRunAtOnce", "", false, 3, "the file cannot be created: Is a directory"},
    {"MissingDirectoryIsNoFailure", "no-such-dir/fileward.prom", false, 0,
     "no metrics are written, as their directory does not exist"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MetricsTargetTest, testing::ValuesIn(target_cases), CaseName());

}  // namespace
}  // namespace e2e
