// SPDX-License-Identifier: MIT
// A scan of the built program killed at each step that makes a file durable or puts it in place
// (each fsync, fdatasync and rename, through the preloaded kill_at_sync library): whatever the
// step, each finding of that scan reaches its JSON report and its report file, there or in the
// next scan's, because the baseline moves only after the outputs are written.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class KillPointTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        store("Report", "1");
        ASSERT_EQ(run_with({"--scan"}).status, 0);  // the baseline
        ASSERT_EQ(run_with({"--scan"}).status, 0);  // and its last good copy
        for (const fs::directory_entry& entry : fs::directory_iterator(work())) {
            baseline_files.push_back(entry.path().filename().string());
            baseline_contents.push_back(read_text(entry.path().string()));
        }
    }

    // The working directory as the baseline scans left it, whatever a killed scan did to it.
    void restore_baseline() {
        fs::remove_all(work());
        fs::create_directories(work());
        for (size_t i = 0; i < baseline_files.size(); ++i) {
            write_text(work() + "/" + baseline_files[i], baseline_contents[i]);
        }
    }

    // The outputs of one scan: its JSON report and its report file.
    struct Outputs {
        RunResult result;
        std::string json;
        std::string report;
    };
    Outputs scan(const std::vector<std::string>& extra) {
        Outputs outputs;
        outputs.result = run_with({"--scan", "--replace", "--json", work() + "/scan.json"},
                                  View::headless, extra);
        outputs.json = read_text(work() + "/scan.json");
        outputs.report = report();
        fs::remove(work() + "/scan.json");
        return outputs;
    }

    std::vector<std::string> baseline_files;
    std::vector<std::string> baseline_contents;
};

TEST_F(KillPointTest, EveryFindingReachesTheOutputsWhereverTheScanIsKilled) {
    // What the scan after the baseline finds, in the JSON report and in the report file.
    const std::vector<std::string> json_findings = {
        "\"type\":\"replaced\",\"path\":\"" + drive_c("A.EXE") + "\"",
        "\"type\":\"new\",\"path\":\"" + drive_c("NEW.EXE") + "\""};
    const std::vector<std::string> report_findings = {"The CRC has changed for A.EXE",
                                                      "CRC entry created for C:\\NEW.EXE"};
    write_text(drive_c("A.EXE"), "changed after the baseline");
    write_text(drive_c("NEW.EXE"), "new after the baseline");
    int kills = 0;
    for (int kill_at = 1;; ++kill_at) {
        ASSERT_LT(kill_at, 100) << "the scan never ran to its end";
        SCOPED_TRACE("killed at sync " + std::to_string(kill_at));
        restore_baseline();
        const Outputs killed =
            scan({"LD_PRELOAD=" FILEWARD_KILL_AT_SYNC, "ASAN_OPTIONS=verify_asan_link_order=0",
                  "FILEWARD_TEST_KILL_AT_SYNC=" + std::to_string(kill_at)});
        if (killed.result.status != 128 + SIGKILL) {
            // Past the last step: the scan ran to its end and found both.
            EXPECT_EQ(killed.result.status, 4) << killed.result;
            break;
        }
        ++kills;
        const Outputs next = scan({});
        EXPECT_TRUE(next.result.status == 0 || next.result.status == 4) << next.result;
        for (const std::string& finding : json_findings) {
            EXPECT_TRUE(contains(killed.json, finding) || contains(next.json, finding))
                << finding << " is in neither JSON report:\n"
                << killed.json << "\n"
                << next.json;
        }
        for (const std::string& finding : report_findings) {
            EXPECT_TRUE(contains(killed.report, finding) || contains(next.report, finding))
                << finding << " is in neither report:\n"
                << killed.report << "\n"
                << next.report;
        }
        EXPECT_TRUE(read_index(index_path()).sound);
    }
    EXPECT_GT(kills, 3) << "the library was not preloaded, or the scan's end has no steps";
}

}  // namespace
}  // namespace e2e
