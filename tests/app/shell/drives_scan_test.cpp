// SPDX-License-Identifier: MIT
// The Drives dialog and a running scan, which reads the drive map: the system menu's item is
// disabled and the drive list's Enter opens nothing while it runs, and a scan the timer starts
// while the dialog is open makes OK refuse to change the map.
#include <mutex>

#include "app/drives_dialog.h"
#include "scan/scan_state.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

class DrivesScanTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        store_extensions({"EXE"});
        store("Drives", "C");
        write_file("c/A.EXE", "a");
    }
    bool choose_drives_item() {
        return winmodel::choose_menu_item(WinWindowFromID(dialog, FID_SYSMENU), drives_command);
    }
};

TEST_F(DrivesScanTest, NothingOpensItWhileAScanRuns) {
    open_main();
    bool opened = false;
    view.queue_input([&] {
        opened = true;
        winmodel::press_escape(WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT));
    });
    {
        // The scan thread waits at its first index check, so the scan runs meanwhile.
        std::unique_lock<std::mutex> hold(index_lock);
        ASSERT_TRUE(click(start_button_id));
        EXPECT_FALSE(choose_drives_item());
        winmodel::enter_list(item(drive_list_id));
        EXPECT_EQ(winmodel::model()->modal_dialogs.size(), 0u);
    }
    wait_for_scan_end();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(choose_drives_item()) << "enabled again after the scan";
    EXPECT_TRUE(opened);
}

TEST_F(DrivesScanTest, OkRefusesWhileAScanTheTimerStartedRuns) {
    const std::string path = env.config_directory() + "/drives.ini";
    const std::string before = read_text(path);
    responder.answer("Drives not saved", MBID_OK);
    open_main();
    std::unique_lock<std::mutex> hold(index_lock, std::defer_lock);
    view.queue_input([&] {
        const HWND drives = WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT);
        hold.lock();
        // What the countdown sends when its interval has run out.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(start_command),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        winmodel::select_list_item(WinWindowFromID(drives, drives_list_id), 0, true);
        winmodel::type_text(WinWindowFromID(drives, drive_directory_id), "/");
        winmodel::click_button(WinWindowFromID(drives, drives_ok_id));
        winmodel::click_button(WinWindowFromID(drives, DID_CANCEL));
        hold.unlock();
    });
    ASSERT_TRUE(choose_drives_item());
    wait_for_scan_end();
    ASSERT_EQ(captions(), (Lines{"Drives not saved"}));
    EXPECT_EQ(responder.records()[0].text, "The drives cannot be changed while a scan runs.");
    EXPECT_EQ(read_text(path), before);
}

}  // namespace
}  // namespace shell_test
