// Scans run by the main window: the lines of a first scan, Start while a scan runs, Cancel with
// the End option, the Start option at start-up, an empty extension list, Exit while the scan
// threads are held, and the report at the end of a scan.
#include <mutex>
#include <regex>

#include "scan/index_adapter.h"
#include "scan/scan_state.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

class ScanControlTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        store_extensions({"EXE"});
        store("Drives", "C");
        write_file("c/A.EXE", "a");
        write_file("c/sub/B.EXE", "b");
    }
};

TEST_F(ScanControlTest, FirstScanShowsItsLinesAndRestoresButtons) {
    open_main();
    // The scan thread waits at its first index check, so the buttons are seen while it runs.
    std::unique_lock<std::mutex> hold(index_lock);
    ASSERT_TRUE(click(start_button_id));
    EXPECT_FALSE(enabled(start_button_id));
    EXPECT_FALSE(enabled(exit_button_id));
    EXPECT_TRUE(enabled(cancel_button_id));
    hold.unlock();
    wait_for_scan_end();
    const Lines status = lines(status_list_id);
    ASSERT_EQ(status.size(), 7u);
    EXPECT_EQ(status[0], "A new B+Tree was created");
    EXPECT_TRUE(std::regex_match(
        status[1], std::regex("Scan started at \\d\\d:\\d\\d (AM|PM) on \\d\\d/\\d\\d")))
        << status[1];
    EXPECT_EQ(status[2], "Thread started for *.EXE");
    EXPECT_EQ(status[3], "CRC entry created for C:\\A.EXE ");
    EXPECT_EQ(status[4], "CRC entry created for C:\\sub\\B.EXE ");
    EXPECT_EQ(status[5], "Finished thread for *.EXE - 2 files scanned");
    EXPECT_TRUE(std::regex_match(
        status[6], std::regex("Scan ended at \\d\\d:\\d\\d  (AM|PM) on \\d\\d/\\d\\d")))
        << status[6];
    EXPECT_STREQ(scan_start_text, status[1].c_str());
    EXPECT_TRUE(lines(error_list_id).empty());
    EXPECT_TRUE(enabled(start_button_id));
    EXPECT_TRUE(enabled(exit_button_id));
    EXPECT_FALSE(enabled(cancel_button_id));
    EXPECT_EQ(index_tree, nullptr) << "the index is closed";
    EXPECT_EQ(running_threads, 0);
}

// The timer's command 1 can arrive while the Start button is disabled: it must neither empty the
// running scan's lists nor try to open the index again.
TEST_F(ScanControlTest, StartWhileScanRunsIsIgnored) {
    open_main();
    std::unique_lock<std::mutex> hold(index_lock);  // keeps the scan running meanwhile
    click(start_button_id);
    const Lines before = lines(status_list_id);
    command(start_command);
    EXPECT_EQ(lines(status_list_id), before);
    EXPECT_TRUE(captions().empty());
    hold.unlock();
    wait_for_scan_end();
    const Lines status = lines(status_list_id);
    EXPECT_EQ(std::count_if(status.begin(), status.end(),
                            [](const std::string& l) { return l.starts_with("Scan ended"); }),
              1);
}

TEST_F(ScanControlTest, CancelStopsScanAndEndOptionThenExits) {
    store("End", "1");
    open_main();
    std::unique_lock<std::mutex> hold(index_lock);  // keeps the scan running meanwhile
    click(start_button_id);
    command(cancel_button_id);
    EXPECT_FALSE(enabled(cancel_button_id));
    EXPECT_EQ(scan_active.load(), 0);
    hold.unlock();
    wait_for_scan_end();
    const Lines status = lines(status_list_id);
    EXPECT_NE(std::find(status.begin(), status.end(), "Checksum halted - Cancel has been pressed"),
              status.end());
    EXPECT_TRUE(status.back().starts_with("Scan ended")) << status.back();
    EXPECT_TRUE(dismissed()) << "the End option's Exit follows a cancelled scan too";
    EXPECT_TRUE(captions().empty());
}

TEST_F(ScanControlTest, StartOptionScansAtStartUp) {
    store("Start", "1");
    std::unique_lock<std::mutex> hold(index_lock);  // keeps the scan running meanwhile
    open_main();
    EXPECT_TRUE(scan_in_progress());
    EXPECT_EQ(text(countdown_text_id), "A Checksum scan is running");
    hold.unlock();
    wait_for_scan_end();
    EXPECT_EQ(lines(status_list_id).size(), 7u);
    EXPECT_EQ(settings_changed, 0);
}

// No extension, no thread: the scan ends at once instead of waiting for a thread that never
// comes.
TEST_F(ScanControlTest, EmptyExtensionListEndsScanAtOnce) {
    store_extensions({});
    open_main();
    click(start_button_id);
    EXPECT_FALSE(scan_in_progress());
    const Lines status = lines(status_list_id);
    ASSERT_EQ(status.size(), 3u);
    EXPECT_TRUE(status[2].starts_with("Scan ended"));
    EXPECT_TRUE(enabled(start_button_id));
}

// Exit answered Yes while the threads cannot finish: the window stays until the end of scan has
// closed the index and added its end line, and is dismissed then.
TEST_F(ScanControlTest, ExitWhileThreadsRunWaitsForEndOfScan) {
    store("Report", "1");
    responder.answer("Exiting Fileward", MBID_YES);
    open_main();
    {
        std::lock_guard hold(index_lock);  // the threads wait at their first index check
        click(start_button_id);
        // Once the thread has started, let it reach the lock: a thread still before its first
        // file when Exit clears the run flag would end without ever waiting.
        while (running_threads == 0) {
            winmodel::process_pending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        winmodel::close_frame(dialog);
        EXPECT_EQ(captions(), Lines{"Exiting Fileward"});
        EXPECT_EQ(scan_active.load(), 0);
        EXPECT_TRUE(scan_in_progress());
        EXPECT_FALSE(dismissed()) << "dismissed under running threads";
    }
    wait_for_scan_end();
    EXPECT_TRUE(dismissed());
    EXPECT_EQ(index_tree, nullptr);
    EXPECT_TRUE(lines(status_list_id).back().starts_with("Scan ended"));
    EXPECT_NE(read_text("FILEWARD.RPT").find("Scan ended"), std::string::npos);
    EXPECT_EQ(captions(), Lines{"Exiting Fileward"}) << "no second question from the end of scan";
}

TEST_F(ScanControlTest, ReportIsWrittenAtEndOfScanOrItsFailureListed) {
    struct Case {
        const char* file;
        bool fails;
    } cases[] = {{"SCAN.RPT", false}, {"no-such-directory/SCAN.RPT", true}};
    for (const Case& c : cases) {
        store("Report", "1");
        store("File", c.file);
        open_main();
        click(start_button_id);
        wait_for_scan_end();
        const Lines errors = lines(error_list_id);
        EXPECT_EQ(!errors.empty() && errors.back() == "ERROR: Could not open report file", c.fails)
            << c.file;
        if (!c.fails) {
            const std::string report = read_text(c.file);
            EXPECT_NE(report.find(" " + std::string(scan_start_text) + " \n"), std::string::npos);
            EXPECT_NE(report.find("Scan ended"), std::string::npos);
        }
        WinDestroyWindow(dialog);
    }
}

}  // namespace
}  // namespace shell_test
