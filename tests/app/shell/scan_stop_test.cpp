// SPDX-License-Identifier: MIT
// A scan of the main window stopped before its end, by Cancel or by Exit, is a failure of the
// run, and its JSON summary says it did not finish and what stopped it; a scan that ran to its end
// says it finished.
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/run_outcome.h"
#include "app/scan_outputs.h"
#include "scan/scan_state.h"
#include "shell_fixture.h"
#include "tests/support/case_name.h"

namespace shell_test {
namespace {

enum class Stop { none, cancel, exit };

struct StopCase {
    const char* name;
    Stop stop;
    int status;
    const char* reason;  // the summary's "reason"; null: the scan finished
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class ScanStopTest : public ShellTest, public testing::WithParamInterface<StopCase> {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        one_exe_on_drive_c();
        reset_run_outcome();
        configure_scan_outputs("scan.json", false);
    }
    void TearDown() override {
        close_scan_outputs();
        reset_run_outcome();
        ShellTest::TearDown();
    }
    // The last record of the JSON report.
    static nlohmann::json last_record() {
        std::ifstream in("scan.json");
        std::string line;
        std::string last;
        while (std::getline(in, line)) {
            last = line;
        }
        return nlohmann::json::parse(last, nullptr, false);
    }
};

TEST_P(ScanStopTest, StoppedScanIsAFailureAndItsSummarySaysWhy) {
    const StopCase& c = GetParam();
    responder.answer("Exiting Fileward", MBID_YES);
    open_main();
    {
        std::lock_guard hold(index_lock);  // the scan cannot end meanwhile
        click(start_button_id);
        if (c.stop == Stop::cancel) {
            command(cancel_button_id);
        } else if (c.stop == Stop::exit) {
            winmodel::close_frame(dialog);
        }
    }
    wait_for_scan_end();
    EXPECT_EQ(exit_status(run_outcome), c.status) << exit_status_line(run_outcome);
    const nlohmann::json summary = last_record();
    ASSERT_EQ(summary.value("type", ""), "summary") << summary;
    EXPECT_EQ(summary["status"], c.status);
    EXPECT_EQ(summary["complete"], c.reason == nullptr) << summary;
    if (c.reason != nullptr) {
        EXPECT_EQ(summary["reason"], c.reason) << summary;
        EXPECT_TRUE(exit_status_line(run_outcome).starts_with("fileward: the scan was stopped"))
            << exit_status_line(run_outcome);
    } else {
        EXPECT_FALSE(summary.contains("reason")) << summary;
    }
}

const StopCase stop_cases[] = {
    {"Finished", Stop::none, 0, nullptr},
    {"Cancel", Stop::cancel, 5, "cancel"},
    {"Exit", Stop::exit, 5, "exit"},
};

INSTANTIATE_TEST_SUITE_P(Stops, ScanStopTest, testing::ValuesIn(stop_cases), CaseName());

}  // namespace
}  // namespace shell_test
