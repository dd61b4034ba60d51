// SPDX-License-Identifier: MIT
// Scans run by the main window: the lines of a first scan, the focus on the scan buttons, Start
// while a scan runs, Cancel with the End option, the Start option at start-up, an empty extension
// list, Exit while the scan threads are held, the report at the end of a scan, and the scan's run
// flag and end as the threads' start and end messages arrive in the worst order.
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "app/run_options.h"
#include "app/run_outcome.h"
#include "app/settings.h"
#include "platform/kernel/dos.h"
#include "scan/index_adapter.h"
#include "scan/scan_state.h"
#include "scan/scan_threads.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

class ScanControlTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        one_exe_on_drive_c();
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

// A disabled button never keeps the focus: Start's goes to Cancel, enabled first, and Cancel's
// back to Start when the scan ends, not to the next control in reading order (the error list).
TEST_F(ScanControlTest, FocusGoesFromStartToCancelAndBackAfterCancel) {
    open_main();
    std::unique_lock<std::mutex> hold(index_lock);  // keeps the scan running meanwhile
    WinSetFocus(HWND_DESKTOP, item(start_button_id));
    ASSERT_TRUE(click(start_button_id));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(cancel_button_id));
    ASSERT_TRUE(click(cancel_button_id));
    hold.unlock();
    wait_for_scan_end();
    EXPECT_FALSE(enabled(cancel_button_id));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(start_button_id));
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

// fileward --no-start: the stored Start and End options are kept but not acted on, so a user
// whose profile starts and ends every run gets the window back.
TEST_F(ScanControlTest, NoStartRunKeepsStartAndEndStoredButDoesNotActOnThem) {
    store("Start", "1");
    store("End", "1");
    run_options.no_start = true;
    struct Reset {
        ~Reset() { run_options = CommandLine{}; }
    } reset;
    open_main();
    EXPECT_FALSE(scan_in_progress());
    EXPECT_EQ(settings.start, 1);
    EXPECT_EQ(settings.end, 1);
    click(start_button_id);
    wait_for_scan_end();
    EXPECT_FALSE(dismissed()) << "End is not acted on";
    EXPECT_TRUE(enabled(start_button_id));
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

// An index that cannot be had: the box says so, and then a run with End on, or one without a
// window to answer (end_after_scan), ends and says why it could not scan; the window without End
// stays, idle.
TEST_F(ScanControlTest, IndexThatCannotBeHadEndsRunWithEndOrWithoutWindow) {
    const struct {
        const char* name;
        bool end_option;
        bool unattended;
        bool ends;
    } cases[] = {
        {"window", false, false, false},
        {"window with End", true, false, true},
        {"without a window", false, true, true},
    };
    std::filesystem::create_directory("fileward.idx");
    for (const auto& c : cases) {
        reset_run_outcome();
        responder = winmodel::MessageBoxResponder{};
        store("End", c.end_option ? "1" : "0");
        end_after_scan = c.unattended ? 1 : 0;
        open_main();
        click(start_button_id);
        end_after_scan = 0;
        EXPECT_EQ(captions(), Lines{"Error creating the B+Tree"}) << c.name;
        EXPECT_EQ(dismissed(), c.ends) << c.name;
        EXPECT_FALSE(scan_in_progress()) << c.name;
        EXPECT_EQ(exit_status(run_outcome), exit_could_not_scan) << c.name;
        WinDestroyWindow(dialog);
    }
    reset_run_outcome();
}

// Holds the process's critical section from a thread of its own: every scan thread then waits at
// its first post (its start line), after it has taken its pattern, so the test decides what
// happens before any thread runs. The hold ends at release(), or after 30 s at the latest, so a
// main thread that waits for the scan threads meanwhile (a fault) is not stuck for ever.
class HeldThreads {
  public:
    HeldThreads() {
        holder_ = std::thread([this] {
            DosEnterCritSec();
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            DosExitCritSec();
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    ~HeldThreads() { release(); }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (holder_.joinable()) {
            holder_.join();
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;      // guarded by mutex_
    bool released_ = false;  // guarded by mutex_
    std::thread holder_;
};

// A Cancel that comes before the threads have started must stop them all: a thread that set the
// run flag itself at its start would undo it and walk the drives.
TEST_F(ScanControlTest, CancelBeforeThreadsStartEntersNoFile) {
    open_main();
    HeldThreads held;
    click(start_button_id);
    command(cancel_button_id);
    held.release();
    wait_for_scan_end();
    const Lines status = lines(status_list_id);
    EXPECT_NE(
        std::find(status.begin(), status.end(), "Finished thread for *.EXE - 0 files scanned"),
        status.end());
    EXPECT_EQ(std::count_if(status.begin(), status.end(),
                            [](const std::string& l) { return l.starts_with("CRC entry"); }),
              0);
}

// The scan ends when every launched thread has ended, not when the threads that have started so
// far have: the first of three threads may start and end before the others have started.
TEST_F(ScanControlTest, EndOfScanWaitsForEveryLaunchedThread) {
    store_extensions({"EXE", "DLL", "SYS"});
    open_main();
    HeldThreads held;
    click(start_button_id);
    // What a first thread that ran through posts while the other two wait to start.
    WinSendMsg(dialog, UM_THREAD_STARTED, MPVOID, MPVOID);
    WinSendMsg(dialog, UM_THREAD_ENDED, MPVOID, MPVOID);
    EXPECT_TRUE(scan_in_progress()) << "ended with two threads not yet started";
    EXPECT_TRUE(enabled(cancel_button_id));
    command(cancel_button_id);
    held.release();
    wait_for_scan_end();
}

}  // namespace
}  // namespace shell_test
