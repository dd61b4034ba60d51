// SPDX-License-Identifier: MIT
// The report file byte for byte: with and without error and status items, appended and
// overwritten, long items cut, and files that cannot be opened or written whole.
#include "app/report_file.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "shell_fixture.h"

namespace shell_test {
namespace {

// Handles no message itself, so the dialog merely holds the list boxes and nothing but the test
// fills them.
MRESULT PLAINDLGPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// The main dialog's template with lists filled by the test, and the scan's start line set.
class ReportTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PLAINDLGPROC, 0, main_dialog_id, nullptr);
        // No scan runs here to set the start line. The header text below repeats it, so the two
        // must change together.
        std::strcpy(scan_start_text, "Scan started at 09:05 AM on 03/14");
        std::strcpy(settings.report_file, "FILEWARD.RPT");
    }
    // Inserting at the end keeps the list in the order of items, which the expected report bodies
    // rely on.
    void fill(USHORT list, const Lines& items) {
        for (const std::string& line : items) {
            WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSSHORT(LIT_END),
                              MPFROMP(line.c_str()));
        }
    }
    USHORT write(const char* name = "FILEWARD.RPT") {
        return write_report(name, item(error_list_id), item(status_list_id));
    }
};

// The seven lines that open every report, up to the rule under the error heading. The trailing
// spaces are part of the format. What follows the rule depends on the error list, so it belongs to
// each case's body.
const char* const header =
    " \n"
    " \n"
    " Scan started at 09:05 AM on 03/14 \n"
    " --------------- \n"
    "   \n"
    " Error Messages:  \n"
    " --------------- \n";

// A section starts with one space before its first item, and each item is followed by a space and
// a newline. An empty error list therefore leaves two spaces on its line, that one and the next
// line's own, and an empty status list ends the report in a single space without a newline.
TEST_F(ReportTest, ErrorAndStatusItemsFollowTheirHeadersByteForByte) {
    struct Case {
        const char* name;
        Lines errors;
        Lines status;
        std::string body;  // after the error section's rule line
    } cases[] = {
        {"both",
         {"C:", "Warning: The CRC has changed for A.EXE"},
         {"Scan started at 09:05 AM on 03/14", "Scan ended at 09:06  AM on 03/14"},
         " C: \n"
         "Warning: The CRC has changed for A.EXE \n"
         " \n"
         " \n"
         " Status Messages:  \n"
         " --------------- \n"
         " Scan started at 09:05 AM on 03/14 \n"
         "Scan ended at 09:06  AM on 03/14 \n"},
        {"no errors",
         {},
         {"T1"},
         "  \n"
         " \n"
         " Status Messages:  \n"
         " --------------- \n"
         " T1 \n"},
        {"nothing at all",
         {},
         {},
         "  \n"
         " \n"
         " Status Messages:  \n"
         " --------------- \n"
         " "},
    };
    for (const Case& c : cases) {
        // The cases share one dialog, so both lists are emptied first; otherwise the items of
        // earlier cases would show up in later reports.
        WinSendDlgItemMsg(dialog, error_list_id, LM_DELETEALL, MPVOID, MPVOID);
        WinSendDlgItemMsg(dialog, status_list_id, LM_DELETEALL, MPVOID, MPVOID);
        fill(error_list_id, c.errors);
        fill(status_list_id, c.status);
        // Append is off here, so each write replaces the previous case's file and the comparison
        // sees one report only.
        ASSERT_EQ(write(), REPORT_WRITTEN) << c.name;
        EXPECT_EQ(read_text("FILEWARD.RPT"), header + c.body) << c.name;
    }
}

// The lists hold more items than a 16-bit index reaches; the report copies every one, in order.
TEST_F(ReportTest, StatusListPastTheSixteenBitRangeIsCopiedWhole) {
    // Beyond 32767, the highest index a signed 16-bit value can hold.
    constexpr int item_count = 40000;
    Lines status;
    std::string body =
        "  \n"
        " \n"
        " Status Messages:  \n"
        " --------------- \n"
        " ";
    for (int i = 0; i < item_count; ++i) {
        // The item ends in a space of its own, so its report line ends in two: the item's and the
        // one the report adds.
        status.push_back("CRC entry created for C:\\F" + std::to_string(i) + ".EXE ");
        body += status.back() + " \n";
    }
    fill(status_list_id, status);
    ASSERT_EQ(write(), REPORT_WRITTEN);
    const std::string report = read_text("FILEWARD.RPT");
    // The header's 7 lines, the 4 lines around the empty error section, then one per item.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 7 + 4 + item_count);
    // Compared inside EXPECT_TRUE, so a failure prints the short message instead of two texts of
    // 40000 lines.
    EXPECT_TRUE(report == header + body) << "the items are not copied in order, byte for byte";
}

TEST_F(ReportTest, AppendAddsReportsWhileOverwriteKeepsOnlyTheLast) {
    fill(status_list_id, {"T1"});
    const std::string one = read_text("FILEWARD.RPT");  // none yet
    ASSERT_TRUE(one.empty());
    ASSERT_EQ(write(), REPORT_WRITTEN);
    // The start line is fixed text, so every report from the same lists has the same bytes, and
    // this first one can serve as the measure for the later files.
    const std::string report = read_text("FILEWARD.RPT");
    ASSERT_EQ(write(), REPORT_WRITTEN);
    EXPECT_EQ(read_text("FILEWARD.RPT"), report) << "Append off replaces the file";
    settings.append = 1;
    ASSERT_EQ(write(), REPORT_WRITTEN);
    EXPECT_EQ(read_text("FILEWARD.RPT"), report + report)
        << "the second report follows the first directly";
}

// Of the 100 characters, 79 stay between the section's leading space and the closing space and
// newline. The second search rules out a longer run anywhere in the file.
TEST_F(ReportTest, ItemLongerThan79CharactersIsCut) {
    fill(status_list_id, {std::string(100, 'x')});
    ASSERT_EQ(write(), REPORT_WRITTEN);
    const std::string report = read_text("FILEWARD.RPT");
    EXPECT_NE(report.find(" " + std::string(79, 'x') + " \n"), std::string::npos);
    EXPECT_EQ(report.find(std::string(80, 'x')), std::string::npos);
}

// The same missing directory gives a different result with Append off and on, so the caller can
// tell which way of opening failed.
TEST_F(ReportTest, FilesThatCannotBeWrittenWholeGiveTheirResults) {
    fill(status_list_id, {"T1"});
    settings.append = 0;
    EXPECT_EQ(write("no-such-directory/FILEWARD.RPT"), REPORT_CREATE_FAILED);
    settings.append = 1;
    EXPECT_EQ(write("no-such-directory/FILEWARD.RPT"), REPORT_APPEND_FAILED);
    if (std::filesystem::exists("/dev/full")) {
        settings.append = 0;
        EXPECT_EQ(write("/dev/full"), REPORT_REFUSED) << "a device is no report file";
    }
    // A full disk: the file size limit stops the write part-way.
    struct rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Sixteen bytes end inside the header's start line, so no report fits. Only the soft limit
    // drops; keeping the hard limit lets an unprivileged process raise the soft one again.
    const rlimit small{16, limit.rlim_max};
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that write_report can return.
    const sighandler_t before = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (const int append : {0, 1}) {
        settings.append = append;
        EXPECT_EQ(write("FILEWARD.RPT"), REPORT_WRITE_FAILED)
            << "a full disk must not pass for a written report";
    }
    // The limit and the signal action belong to the whole process, so later tests would inherit
    // them. The limit goes back first, while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, before);
}

}  // namespace
}  // namespace shell_test
