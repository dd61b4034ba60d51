// SPDX-License-Identifier: MIT
// The scan request a Start hands the engine: the selected drives' letters in list order, one
// pattern per extension item, an output into the dialog's two lists that tells the dialog of the
// threads, and the Replace option.
#include "app/scan_request.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using ScanRequestTest = ShellTest;

TEST_F(ScanRequestTest, RequestCarriesSelectedDrivesEveryExtensionAndTheDialogsLists) {
    struct Case {
        const char* drives;  // stored, so the list selects them
        Lines extensions;    // stored
        const char* replace;
        std::string letters;
        std::vector<std::string> patterns;
    } cases[] = {
        {"CE", {"EXE", "DL"}, "1", "CE", {"*.EXE", "*.DL"}},
        {"D", {"SYS"}, "0", "D", {"*.SYS"}},
        {"1", {"A", "B", "C"}, "0", "CDE", {"*.A", "*.B", "*.C"}},
    };
    for (const Case& c : cases) {
        store("Drives", c.drives);
        store_extensions(c.extensions);
        store("Replace", c.replace);
        open_main();
        const ScanRequest request = scan_request_of(dialog);
        EXPECT_EQ(request.drives, c.letters) << c.drives;
        EXPECT_EQ(request.patterns, c.patterns) << c.drives;
        EXPECT_EQ(request.replace, c.replace[0] == '1') << c.drives;
        // Each case's dialog is a new one: the output must post into its lists, not the last one's.
        ASSERT_NE(request.output, nullptr);
        ScanResult file;
        file.status = std::string("status of ") + c.drives;
        file.directory = "C:";
        file.error = std::string("error of ") + c.drives;
        ScanResult started;
        started.kind = ScanResultKind::thread_started;
        started.status = "started";
        const LONG threads = running_threads;
        request.output->result(file);
        request.output->result(started);
        winmodel::process_pending();
        EXPECT_EQ(lines(status_list_id), (Lines{file.status, started.status})) << c.drives;
        EXPECT_EQ(lines(error_list_id), (Lines{file.directory, file.error})) << c.drives;
        EXPECT_EQ(running_threads, threads + 1) << "the dialog is told of the thread";
        WinDestroyWindow(dialog);
    }
}

}  // namespace
}  // namespace shell_test
