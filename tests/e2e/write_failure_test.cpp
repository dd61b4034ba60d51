// SPDX-License-Identifier: MIT
// A report that cannot be written is a failure of the run: status 5, or 6 with a changed file,
// and standard error names the report; headless and in the Qt window.
#include <string>
#include <tuple>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

struct ReportCase {
    const char* name;
    const char* file;  // the File setting
    bool changed;      // A.EXE changed since the scan before
    int status;
};

const ReportCase report_cases[] = {
    {"DeviceFull", "/dev/full", false, 5},
    {"DeviceFullAndChangedFile", "/dev/full", true, 6},
    {"MissingDirectory", "no-such-dir/r.txt", false, 5},
    {"MissingDirectoryAndChangedFile", "no-such-dir/r.txt", true, 6},
};

void PrintTo(const ReportCase& report_case, std::ostream* out) {
    *out << report_case.name;
}

using ReportFailureTest = ViewCaseTest<ReportCase>;

TEST_P(ReportFailureTest, ReportNotWrittenIsAFailure) {
    const auto& [view, report_case] = GetParam();
    unattended();
    const RunResult baseline = run(view);
    ASSERT_EQ(baseline.status, 0) << baseline;
    if (report_case.changed) {
        write_text(drive_c("A.EXE"), "changed");
    }
    store("File", report_case.file);
    const RunResult result = run(view);
    EXPECT_EQ(result.status, report_case.status) << result;
    EXPECT_TRUE(contains(result.standard_error,
                         std::string("the report ") + report_case.file + " could not be written"))
        << result;
    EXPECT_EQ(contains(result.standard_error, "1 changed file found"), report_case.changed)
        << result;
}

INSTANTIATE_TEST_SUITE_P(ViewsAndCases, ReportFailureTest,
                         testing::Combine(every_view(), testing::ValuesIn(report_cases)),
                         [](const testing::TestParamInfo<std::tuple<View, ReportCase>>& info) {
                             return view_name(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace e2e
