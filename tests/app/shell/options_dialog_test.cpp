// SPDX-License-Identifier: MIT
// The Options dialog opened from the main window: its fields at the start, the checks of OK with
// their message boxes and focus, what a refused OK and Cancel leave in the settings, and Help.
#include "app/options_dialog.h"

#include <functional>

#include "opened_dialog_fixture.h"

namespace shell_test {
namespace {

class OptionsTest : public OpenedDialogTest {
  protected:
    void type(USHORT id, const char* text) { winmodel::type_text(field(id), text); }

    // Opens the Options dialog with the main window's Options button and runs steps inside it
    // (see queue_steps).
    void run_options(std::vector<std::function<void()>> steps) {
        queue_steps(std::move(steps));
        ASSERT_TRUE(click(options_button_id));
    }
};

TEST_F(OptionsTest, FieldsShowSettingsAndHelpIsOffWithoutHelp) {
    store("HrsInterval", "2");
    store("MinInterval", "15");
    store("Replace", "1");
    store("Report", "1");
    store("File", "OUT.RPT");
    open_main();
    std::string hours, minutes, file;
    std::vector<USHORT> checked;
    bool help_enabled = true;
    run_options({[&] {
        hours = field_text(hours_field_id);
        minutes = field_text(minutes_field_id);
        file = field_text(report_file_field_id);
        for (USHORT id : {replace_check_id, start_check_id, end_check_id, report_check_id,
                          append_check_id, timer_check_id}) {
            if (SHORT1FROMMR(WinSendMsg(field(id), BM_QUERYCHECK, MPVOID, MPVOID))) {
                checked.push_back(id);
            }
        }
        help_enabled = WinIsWindowEnabled(field(options_help_id));
        press(DID_CANCEL);
    }});
    EXPECT_EQ(hours, "2");
    EXPECT_EQ(minutes, "15");
    EXPECT_EQ(file, "OUT.RPT");
    EXPECT_EQ(checked, (std::vector<USHORT>{replace_check_id, report_check_id}));
    EXPECT_FALSE(help_enabled);
}

TEST_F(OptionsTest, OkChecksNumbersAndTotalWithFocusOnWrongField) {
    struct Case {
        const char* hours;
        const char* minutes;
        Lines boxes;
        USHORT focus;    // after the box; 0: the dialog was ended
        ULONG interval;  // interval_minutes afterwards
        const char* hours_text;
    } cases[] = {
        {"0", "0", {"Total is too small"}, options_ok_id, 90, "1"},
        {"", "30", {"Not a valid number"}, hours_field_id, 90, "1"},
        {"1", "-5", {"Not a valid number"}, minutes_field_id, 90, "1"},
        {"5x", "30", {}, 0, 330, "5x"},
        {"0", "45", {}, 0, 45, "0"},
    };
    for (const Case& c : cases) {
        responder = winmodel::MessageBoxResponder{};
        open_main();
        USHORT focus = 0;
        bool ended = false;
        run_options({[&] {
            const HWND frame = opened_dialog();
            type(hours_field_id, c.hours);
            type(minutes_field_id, c.minutes);
            WinSetFocus(HWND_DESKTOP, field(options_ok_id));
            press(options_ok_id);
            ended = winmodel::state_of<winmodel::FrameState>(frame)->dismissed;
            if (!ended) {  // a refused OK keeps it open: end it with Cancel
                focus = winmodel::find_window(WinQueryFocus(HWND_DESKTOP))->id;
                press(DID_CANCEL);
            }
        }});
        EXPECT_EQ(captions(), c.boxes) << c.hours << "/" << c.minutes;
        EXPECT_EQ(ended, c.focus == 0) << c.hours << "/" << c.minutes;
        EXPECT_EQ(focus, c.focus) << c.hours << "/" << c.minutes;
        EXPECT_EQ(interval_minutes, c.interval) << c.hours << "/" << c.minutes;
        EXPECT_STREQ(settings.hours, c.hours_text) << c.hours << "/" << c.minutes;
        WinDestroyWindow(dialog);
    }
}

// A refused OK keeps the check boxes it stored, but never the interval texts; Cancel puts back
// settings_changed as it was when the dialog opened, and Exit then saves no interval of 0.
TEST_F(OptionsTest, CancelAfterRefusedOkRestoresChangedFlagAndKeepsInterval) {
    struct Case {
        bool changed_before;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        settings = Settings{};
        open_main();
        if (c.changed_before) {
            winmodel::type_text(item(extension_combo_id), "");
            click(add_del_button_id);
        }
        run_options({[&] {
            winmodel::toggle_check_box(field(replace_check_id));
            type(hours_field_id, "0");
            type(minutes_field_id, "0");
            press(options_ok_id);
            winmodel::press_escape(opened_dialog());
        }});
        EXPECT_EQ(settings_changed, c.changed_before ? 1 : 0);
        EXPECT_EQ(settings.replace, 1) << "the check boxes were stored by the refused OK";
        EXPECT_STREQ(settings.hours, "1");
        EXPECT_STREQ(settings.minutes, "30");
        EXPECT_EQ(interval_minutes, 90u);
        WinDestroyWindow(dialog);
    }
}

TEST_F(OptionsTest, OkStoresEveryFieldAndSetsChanged) {
    open_main();
    run_options({[&] {
        for (USHORT id : {replace_check_id, start_check_id, end_check_id, report_check_id,
                          append_check_id, timer_check_id}) {
            winmodel::toggle_check_box(field(id));
        }
        type(report_file_field_id, "OTHER.RPT");
        type(hours_field_id, "2");
        type(minutes_field_id, "05");
        press(options_ok_id);
    }});
    EXPECT_EQ(settings_changed, 1);
    EXPECT_EQ(interval_minutes, 125u);
    EXPECT_STREQ(settings.minutes, "05");
    EXPECT_STREQ(settings.report_file, "OTHER.RPT");
    for (USHORT Settings::*option : {&Settings::replace, &Settings::start, &Settings::end,
                                     &Settings::report, &Settings::append, &Settings::timer}) {
        EXPECT_EQ(settings.*option, 1);
    }
}

// The report must have a name the scan can use: an emptied field or one with a control character
// leaves the default report file, never a name the scan cannot make a path of.
TEST_F(OptionsTest, ReportFileTheScanCannotUseLeavesTheDefault) {
    for (const char* typed : {"", "A\tB.RPT"}) {
        open_main();
        run_options({[&] {
            type(report_file_field_id, typed);
            press(options_ok_id);
        }});
        EXPECT_STREQ(settings.report_file, "FILEWARD.RPT") << '"' << typed << '"';
        WinDestroyWindow(dialog);
    }
}

TEST_F(OptionsTest, HelpButtonShowsExtendedHelpOfOptions) {
    make_help_instance(FILEWARD_HELP_FILE);
    open_main();
    WinAssociateHelpInstance(help_instance, dialog);
    run_options({[&] {
        press(options_help_id);
        press(DID_CANCEL);
    }});
    ASSERT_EQ(view.help_panels().size(), 1u);
    EXPECT_EQ(view.help_panels()[0].panel_id, 601);
}

}  // namespace
}  // namespace shell_test
