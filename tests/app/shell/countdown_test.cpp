// SPDX-License-Identifier: MIT
// The countdown on the virtual clock: a 90-minute interval tick by tick up to the scan it
// starts, a scan started by hand 10 minutes in, ticks while a message box is open, and the
// countdown after the Options dialog.
#include "app/countdown.h"

#include <mutex>

#include "scan/scan_state.h"

#include "shell_fixture.h"

namespace shell_test {
namespace {

constexpr ULONG minute = 60000;

class CountdownTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        store("Timer", "1");
        store("HrsInterval", "1");
        store("MinInterval", "30");
        store_extensions({"EXE"});
        write_file("c/A.EXE", "a");
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            winmodel::advance_clock(minute);
        }
    }
    std::string countdown() const { return text(countdown_text_id); }
};

TEST_F(CountdownTest, NinetyMinutesCountDownTickByTickAndNinetiethTickStartsScan) {
    open_main();
    EXPECT_EQ(countdown(), "A scan will begin in 1 hours and 30 minutes");
    tick();
    EXPECT_EQ(countdown(), "A scan will begin in 1 hours and 29 minutes");
    tick(30);
    EXPECT_EQ(countdown(), "A scan will begin in 0 hours and 59 minutes");
    tick(58);
    EXPECT_EQ(countdown(), "A scan will begin in 0 hours and 1 minutes");
    EXPECT_FALSE(scan_in_progress());
    std::unique_lock<std::mutex> hold(index_lock);  // keeps the scan running meanwhile
    tick();
    EXPECT_TRUE(scan_in_progress()) << "the 90th tick starts a scan";
    EXPECT_EQ(countdown(), "A Checksum scan is running");
    hold.unlock();
    wait_for_scan_end();
    EXPECT_EQ(countdown(), "A scan will begin in 1 hours and 30 minutes");
    EXPECT_EQ(elapsed_minutes, 0u);
}

TEST_F(CountdownTest, ScanByHandKeepsCountingFromWhereCountdownWas) {
    open_main();
    tick(10);
    ASSERT_TRUE(click(start_button_id));
    wait_for_scan_end();
    EXPECT_EQ(countdown(), "A scan will begin in 1 hours and 30 minutes");
    tick();
    EXPECT_EQ(countdown(), "A scan will begin in 1 hours and 19 minutes");
}

// A Start whose index cannot be made shows a box; the ticks while it is open count from 0 and
// do not open one box each.
TEST_F(CountdownTest, TicksDuringOpenMessageBoxDoNotStackBoxes) {
    store("HrsInterval", "0");
    store("MinInterval", "2");
    std::filesystem::create_directory("fileward.idx");  // can be neither opened nor created
    bool in_box = false;
    responder.on_box([&](const winmodel::MessageBoxRequest&) {
        if (!in_box) {
            in_box = true;
            tick();
        }
    });
    open_main();
    tick(2);
    EXPECT_EQ(captions(), Lines{"Error creating the B+Tree"});
    EXPECT_EQ(elapsed_minutes, 1u) << "the tick in the box counted from 0";
}

TEST_F(CountdownTest, OptionsDialogSetsCountdownByItsResult) {
    struct Case {
        const char* name;
        bool ok;
        bool timer_on;
        const char* text;
        int ticks;          // then this many ticks, and no scan has started
        const char* after;  // the text then
    } cases[] = {
        {"changed", true, true, "A scan will begin in 2 hours and 0 minutes", 1,
         "A scan will begin in 1 hours and 59 minutes"},
        {"unchanged", false, true, "A scan will begin in 1 hours and 20 minutes", 1,
         "A scan will begin in 1 hours and 19 minutes"},
        {"timer off", true, false, "The timer is not enabled", 200, "The timer is not enabled"},
    };
    for (const Case& c : cases) {
        open_main();
        tick(10);
        view.queue_input([&] {
            const HWND options = WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT);
            winmodel::type_text(WinWindowFromID(options, hours_field_id), "2");
            winmodel::type_text(WinWindowFromID(options, minutes_field_id), "0");
            if (!c.timer_on) {
                winmodel::toggle_check_box(WinWindowFromID(options, timer_check_id));
            }
            winmodel::click_button(WinWindowFromID(options, c.ok ? options_ok_id : DID_CANCEL));
        });
        ASSERT_TRUE(click(options_button_id));
        EXPECT_EQ(countdown(), c.text) << c.name;
        tick(c.ticks);
        EXPECT_FALSE(scan_in_progress()) << c.name;
        EXPECT_EQ(countdown(), c.after) << c.name;
        WinDestroyWindow(dialog);
        settings = Settings{};
    }
}

}  // namespace
}  // namespace shell_test
