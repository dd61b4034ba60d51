// SPDX-License-Identifier: MIT
// The paths the main window's lines name, as the main dialog answers a view's WM_QUERYITEMPATH:
// the status lines with a full path, the error list's directory lines and the file or directory
// lines after them, names read back from their shown form and translated through the drive map;
// lines that name no path, or no path the map has, get no answer.
#include "shell_fixture.h"

namespace shell_test {
namespace {

using LinePathsTest = ShellTest;

struct LineCase {
    const char* what;
    USHORT list;
    LONG index;
    const char* path;  // below the test's tree; null: no answer
};

TEST_F(LinePathsTest, LinesNameTheirFilesAndDirectoriesByHostPath) {
    open_main();
    const char* const status_lines[] = {
        "Thread started for *.EXE",
        "CRC entry created for C:\\OS2\\X.EXE ",
        "CRC entry removed for D:\\a%25b\\Y.DLL",
        "Warning: The CRC has changed for X.EXE",
        "CRC entry created for Z:\\X.EXE ",
    };
    const char* const error_lines[] = {
        "C:",
        "Warning: The CRC has changed for X.EXE  - CRC replaced",
        "C:\\OS2",
        "Unable to open file A/B.EXE",
        "D:\\priv",
        "ERROR: Could not search this directory",
        "ERROR - The B+Tree could not be written back: changes of this scan may be lost",
        "C:\\100%",
        "Warning: The CRC has changed for X.EXE",
    };
    for (const char* line : status_lines) {
        WinSendMsg(item(status_list_id), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    for (const char* line : error_lines) {
        WinSendMsg(item(error_list_id), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    const LineCase cases[] = {
        {"thread line", status_list_id, 0, nullptr},
        {"new entry", status_list_id, 1, "c/OS2/X.EXE"},
        {"removed entry, shown name read back", status_list_id, 2, "d/a%b/Y.DLL"},
        {"change named without its directory", status_list_id, 3, nullptr},
        {"drive not in the map", status_list_id, 4, nullptr},
        {"past the end", status_list_id, 5, nullptr},
        {"root directory line", error_list_id, 0, "c"},
        {"replaced, not taken for a name with the words after it", error_list_id, 1, "c/X.EXE"},
        {"directory line", error_list_id, 2, "c/OS2"},
        {"a host backslash written '/'", error_list_id, 3, "c/OS2/A\\B.EXE"},
        {"directory that could not be searched", error_list_id, 5, "d/priv"},
        {"line of the index", error_list_id, 6, nullptr},
        {"directory line that is no shown form", error_list_id, 7, nullptr},
        {"file line below it", error_list_id, 8, nullptr},
    };
    for (const LineCase& c : cases) {
        ITEMPATH query;
        query.index = c.index;
        const BOOL answered = LONGFROMMR(
            WinSendMsg(dialog, WM_QUERYITEMPATH, MPFROMHWND(item(c.list)), MPFROMP(&query)));
        if (c.path == nullptr) {
            EXPECT_EQ(answered, FALSE) << c.what << ": " << query.path;
        } else {
            EXPECT_EQ(answered, TRUE) << c.what;
            EXPECT_EQ(query.path, env.tree().file(c.path)) << c.what;
        }
    }
}

}  // namespace
}  // namespace shell_test
