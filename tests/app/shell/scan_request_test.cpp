// The scan request a Start hands the engine: the selected drives' letters in list order, one
// pattern per extension item, the dialog's two lists, the dialog and the Replace option.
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
        EXPECT_EQ(request.status_list, item(status_list_id));
        EXPECT_EQ(request.error_list, item(error_list_id));
        EXPECT_EQ(request.dialog, dialog);
        EXPECT_EQ(request.replace, c.replace[0] == '1') << c.drives;
        WinDestroyWindow(dialog);
    }
}

}  // namespace
}  // namespace shell_test
