// SPDX-License-Identifier: MIT
// What the built program's exit status, standard error and JSON report say of one --scan: new
// files are findings only against a baseline, a scan stopped by a signal is a failure and says it
// did not finish, a lost baseline is a failure, and a restored index leaves a notice.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/fileward_run.h"
#include "tests/e2e/json_lines.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What happens before the scan the case looks at.
enum class Before {
    nothing,            // no index: the scan makes the baseline
    new_file,           // a baseline, then a new file
    damaged_with_copy,  // two scans (a last good copy), then the index damaged
    missing_with_copy,  // two scans, then the index removed
    missing_alone,      // one scan, then the index and any last good copy removed
    both_damaged,       // two scans, then the index and its last good copy damaged
    stopped_by_signal,  // a baseline, then a scan that lasts, ended by SIGTERM
};

struct StatusCase {
    const char* name;
    Before before;
    std::vector<std::string> options;  // beside --scan --json
    int status;
    const char* error_line;  // a whole line of standard error it must have; null: none needed
    const char* record;      // the type of a record the JSON report must have; null: none needed
    bool complete;           // the summary's "complete"
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusTest : public FilewardTest, public testing::WithParamInterface<StatusCase> {
  protected:
    std::string json_path() const { return work() + "/scan.json"; }
    std::vector<std::string> scan_arguments() const {
        std::vector<std::string> arguments{"--scan", "--json", json_path()};
        arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
        return arguments;
    }
    void baseline(int scans) {
        for (int scan = 0; scan < scans; ++scan) {
            ASSERT_EQ(run_with({"--scan"}).status, 0);
        }
    }
    // A file whose CRC takes minutes: a sparse file of 1 TiB. False when the file system has none.
    bool add_lasting_file() {
        const int big = open(drive_c("BIG.EXE").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        EXPECT_GE(big, 0);
        const bool grown = ftruncate(big, off_t{1} << 40) == 0;
        close(big);
        return grown;
    }
    // Damages the index at path inside: its header stays, so it is still an index file, and
    // every page after it is garbage.
    static void damage(const std::string& path) {
        std::string bytes = read_text(path);
        ASSERT_GT(bytes.size(), header_bytes);
        std::fill(bytes.begin() + header_bytes, bytes.end(), 'x');
        write_text(path, bytes);
    }
    static constexpr size_t header_bytes = 64;

    void prepare(Before before) {
        const std::string backup = index_path() + ".bak";
        switch (before) {
            case Before::nothing:
                break;
            case Before::new_file:
                baseline(1);
                write_text(drive_c("NEW.EXE"), "new");
                break;
            case Before::damaged_with_copy:
                baseline(2);
                ASSERT_TRUE(fs::exists(backup));
                damage(index_path());
                break;
            case Before::missing_with_copy:
                baseline(2);
                ASSERT_TRUE(fs::exists(backup));
                fs::remove(index_path());
                break;
            case Before::missing_alone:
                baseline(1);
                fs::remove(index_path());
                fs::remove(backup);
                break;
            case Before::both_damaged:
                baseline(2);
                damage(index_path());
                damage(backup);
                break;
            case Before::stopped_by_signal:
                baseline(1);
                if (!add_lasting_file()) {
                    GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
                }
                break;
        }
    }
    RunResult scan() {
        if (GetParam().before != Before::stopped_by_signal) {
            return run_with(scan_arguments());
        }
        FilewardRun program(View::headless, work(), {}, Identity::test_user, scan_arguments());
        EXPECT_TRUE(wait_for_path(program, index_path() + ".work")) << "the scan did not start";
        program.send(SIGTERM);
        return program.finish();
    }
};

TEST_P(StatusTest, StatusLinesAndReportSayWhatTheScanCameTo) {
    const StatusCase& c = GetParam();
    prepare(c.before);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const RunResult result = scan();
    EXPECT_EQ(result.status, c.status) << result;
    if (c.error_line != nullptr) {
        EXPECT_TRUE(contains("\n" + result.standard_error, "\n" + std::string(c.error_line) + "\n"))
            << result;
    }
    const std::vector<json> records = records_of(read_text(json_path()));
    ASSERT_FALSE(records.empty()) << result;
    const json& summary = records.back();
    ASSERT_EQ(summary.value("type", ""), "summary") << summary;
    EXPECT_EQ(summary["status"], c.status) << summary;
    EXPECT_EQ(summary["complete"], c.complete) << summary;
    EXPECT_EQ(summary.contains("reason"), !c.complete) << summary;
    if (!c.complete) {
        EXPECT_EQ(summary["reason"], "signal") << summary;
    }
    if (c.record != nullptr) {
        const bool found = std::any_of(records.begin(), records.end(), [&](const json& record) {
            return record.value("type", "") == c.record && record.value("message", "") != "";
        });
        EXPECT_TRUE(found) << "no \"" << c.record << "\" record in " << read_text(json_path());
    }
    EXPECT_TRUE(read_index(index_path()).sound);
}

const StatusCase status_cases[] = {
    {"FirstScanIsTheBaseline", Before::nothing, {}, 0, nullptr, "new", true},
    {"NewFileAfterBaselineIsAFinding", Before::new_file, {}, 4, nullptr, "new", true},
    {"NewFileIsAFindingWithReplaceToo", Before::new_file, {"--replace"}, 4, nullptr, "new", true},
    {"RestoreOfDamagedIndexLeavesANotice",
     Before::damaged_with_copy,
     {},
     0,
     "fileward: the index was damaged and has been restored from its last good copy",
     "notice",
     true},
    {"RestoreOfMissingIndexLeavesANotice",
     Before::missing_with_copy,
     {},
     0,
     "fileward: the index was missing and has been restored from its last good copy",
     "notice",
     true},
    {"MissingIndexWithoutCopyIsAFirstScan", Before::missing_alone, {}, 0, nullptr, "new", true},
    {"LostBaselineIsAFailure",
     Before::both_damaged,
     {},
     5,
     "fileward: the baseline was lost: every file is entered as new",
     "error",
     true},
    {"ScanStoppedBySignalIsAFailure",
     Before::stopped_by_signal,
     {},
     5,
     "fileward: the scan was stopped before it finished",
     nullptr,
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatusTest, testing::ValuesIn(status_cases), CaseName());

}  // namespace
}  // namespace e2e
