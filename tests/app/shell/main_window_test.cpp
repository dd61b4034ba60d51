// SPDX-License-Identifier: MIT
// The main window without scans: its initialisation, Add/Del with prefix and case, the last
// extension and the last drive kept, the limit of 30 extensions, Exit's questions (with and
// without changes, with the End option, and never twice at once), minimising, the About box,
// centring, and help.
#include "app/center_window.h"
#include "platform/window/help_library.h"
#include "platform/window/help_tables.h"
#include "platform/window/resources.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using MainWindowTest = ShellTest;

TEST_F(MainWindowTest, InitialisationFillsListsFromProfileAndDriveMap) {
    store("Drives", "D");
    open_main();
    EXPECT_EQ(lines(drive_list_id), (Lines{"[-C-]", "[-D-]", "[-E-]"}));
    // D is the second of the three drives, so its index is 1.
    EXPECT_EQ(SHORTFROMMR(WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYSELECTION,
                                            MPFROMSSHORT(LIT_FIRST), MPVOID)),
              1);
    EXPECT_EQ(lines(extension_combo_id), (Lines{"EXE", "DLL", "SYS"}));
    EXPECT_EQ(text(extension_combo_id), "EXE") << "item 0 is selected";
    EXPECT_EQ(text(countdown_text_id), "The timer is not enabled");
    EXPECT_FALSE(enabled(cancel_button_id));
    // Filling and selecting the lists must not count as a change by the user, or Exit would ask to
    // save right after the start.
    EXPECT_EQ(settings_changed, 0);
    const auto* errors = winmodel::find_window(item(error_list_id));
    ASSERT_NE(errors, nullptr);
    // Presentation parameters are compared as raw bytes, low byte first. at() throws for a colour
    // that was never set, so a missing one fails the test too.
    const std::vector<BYTE> red{0x00, 0x00, 0xC8, 0x00};  // 0x00C80000 in the machine's order
    EXPECT_EQ(errors->pres_params.at(PP_FOREGROUNDCOLOR), red);
    EXPECT_EQ(errors->pres_params.at(PP_HILITEBACKGROUNDCOLOR), red);
    EXPECT_EQ(errors->pres_params.at(PP_BACKGROUNDCOLOR), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0}));
}

TEST_F(MainWindowTest, AddDeleteMatchesPrefixWithCase) {
    // "EX" is a prefix of EXE and asks to delete it; "exe" differs in case, matches nothing and is
    // appended after a box whose caption is a single blank. The empty text is not treated as a
    // prefix of the first item: no box, no change to the list. In every row settings_changed ends
    // as 1, even when the deletion is declined.
    struct Case {
        const char* typed;
        USHORT answer;  // to "Confirm Deletion"
        Lines boxes;
        Lines list;
    } cases[] = {
        {"EX", MBID_YES, {"Confirm Deletion"}, {"DLL", "SYS"}},
        {"EX", MBID_NO, {"Confirm Deletion"}, {"EXE", "DLL", "SYS"}},
        {"exe", MBID_YES, {" "}, {"EXE", "DLL", "SYS", "exe"}},
        {"", MBID_YES, {}, {"EXE", "DLL", "SYS"}},
    };
    for (const Case& c : cases) {
        // The responder and the settings outlive the dialog, so each row starts with fresh ones;
        // otherwise captions() would still hold the boxes of the row before.
        responder = winmodel::MessageBoxResponder{};
        responder.answer("Confirm Deletion", c.answer);
        settings = Settings{};
        open_main();
        winmodel::type_text(item(extension_combo_id), c.typed);
        ASSERT_TRUE(click(add_del_button_id));
        EXPECT_EQ(captions(), c.boxes) << c.typed;
        EXPECT_EQ(lines(extension_combo_id), c.list) << c.typed;
        EXPECT_EQ(settings.extension_count, c.list.size()) << c.typed;
        EXPECT_EQ(settings_changed, 1) << c.typed;
        WinDestroyWindow(dialog);
    }
}

TEST_F(MainWindowTest, LastExtensionIsKeptAndThirtyFirstRefused) {
    // In the first row EXE matches the only entry, so the text means a deletion, which is refused.
    // In the second, ZZZ matches none of the 30 entries, so it means an addition, which is refused
    // as well. Neither reaches the "Confirm Deletion" question.
    struct Case {
        Lines stored;
        const char* typed;
        const char* box;
        size_t count_after;
    } cases[] = {
        {{"EXE"}, "EXE", "Must have at least 1 extension", 1},
        {{}, "ZZZ", "Too many extensions", 30},
    };
    // Fills the second row with E00 to E29, three characters and the terminating null in each
    // buffer. The table is not const because of this.
    for (SHORT i = 0; i < 30; ++i) {
        char extension[4];
        std::snprintf(extension, sizeof extension, "E%02d", i);
        cases[1].stored.push_back(extension);
    }
    for (const Case& c : cases) {
        responder = winmodel::MessageBoxResponder{};
        store_extensions(c.stored);
        open_main();
        winmodel::type_text(item(extension_combo_id), c.typed);
        click(add_del_button_id);
        EXPECT_EQ(captions(), Lines{c.box});
        EXPECT_EQ(lines(extension_combo_id).size(), c.count_after);
        EXPECT_EQ(settings.extension_count, c.count_after);
        WinDestroyWindow(dialog);
    }
}

// The drive that was last first among the selected comes back; before any change, the first.
TEST_F(MainWindowTest, DeselectingLastDriveSelectsLastFirstSelectedAgain) {
    // With D as the stored drive, item 1 is the only one selected, so deselecting it leaves the
    // list empty.
    store("Drives", "D");
    open_main();
    const HWND drives = item(drive_list_id);
    auto first_selected = [&] {
        return SHORTFROMMR(WinSendMsg(drives, LM_QUERYSELECTION, MPFROMSSHORT(LIT_FIRST), MPVOID));
    };
    winmodel::select_list_item(drives, 1, false);
    EXPECT_EQ(captions(), Lines{"A drive must be selected"});
    EXPECT_EQ(first_selected(), 0) << "no change seen yet: the first item";
    EXPECT_EQ(settings_changed, 1);

    // The selection goes from C to C and E, then to E alone, which makes item 2 the first
    // selected. Deselecting it empties the list, and item 2 comes back rather than item 0.
    winmodel::select_list_item(drives, 2, true);   // C, E
    winmodel::select_list_item(drives, 0, false);  // E
    winmodel::select_list_item(drives, 2, false);  // none
    // The captions add up over the test: one box from the first deselection and one from this.
    EXPECT_EQ(captions().size(), 2u);
    EXPECT_EQ(first_selected(), 2);
}

TEST_F(MainWindowTest, ExitAsksToSaveChangesAndToExitUnlessEndIsOn) {
    // The End option drops the exit question unless changes were saved just before: "End, no save"
    // leaves after one box, while "End, save asks" still asks, and No then keeps the window open
    // with the profile already written. With an unreadable profile the save question is left out
    // although there are changes.
    struct Case {
        const char* name;
        bool changed;
        bool end_option;
        USHORT save_answer;
        USHORT exit_answer;
        Lines boxes;
        bool dismissed;
        bool saved;
        bool profile_unreadable = false;  // at start-up: never written over
    } cases[] = {
        {"plain Yes", false, false, MBID_YES, MBID_YES, {"Exiting Fileward"}, true, false},
        {"plain No", false, false, MBID_YES, MBID_NO, {"Exiting Fileward"}, false, false},
        {"save", true, false, MBID_YES, MBID_YES, {"Save Changes", "Exiting Fileward"}, true, true},
        {"End, no save", true, true, MBID_NO, MBID_YES, {"Save Changes"}, true, false},
        {"End, save asks",
         true,
         true,
         MBID_YES,
         MBID_NO,
         {"Save Changes", "Exiting Fileward"},
         false,
         true},
        {"End, unchanged", false, true, MBID_YES, MBID_YES, {}, true, false},
        {"unreadable profile",
         true,
         false,
         MBID_YES,
         MBID_YES,
         {"Exiting Fileward"},
         true,
         false,
         true},
    };
    for (const Case& c : cases) {
        responder = winmodel::MessageBoxResponder{};
        responder.answer("Save Changes", c.save_answer);
        responder.answer("Exiting Fileward", c.exit_answer);
        store("End", c.end_option ? "1" : "0");
        // A marker that a save replaces with the real count, 3, so a remaining "X" proves that the
        // profile was not written.
        store("NumOfExt", "X");
        open_main();
        // Set only once the window is open and cleared right after the click, so it affects this
        // row's Exit and does not carry over into the next row.
        profile_unreadable = c.profile_unreadable ? 1 : 0;
        if (c.changed) {
            winmodel::type_text(item(extension_combo_id), "");
            click(add_del_button_id);  // an empty text changes nothing but counts as a change
        }
        ASSERT_TRUE(click(exit_button_id)) << c.name;
        profile_unreadable = 0;
        EXPECT_EQ(captions(), c.boxes) << c.name;
        EXPECT_EQ(dismissed(), c.dismissed) << c.name;
        EXPECT_EQ(stored("NumOfExt"), c.saved ? "3" : "X") << c.name;
        WinDestroyWindow(dialog);
    }
}

TEST_F(MainWindowTest, ClosingTheWindowRunsExit) {
    // Nothing was changed, so the exit question is the only box to answer.
    responder.answer("Exiting Fileward", MBID_YES);
    open_main();
    winmodel::close_frame(dialog);
    EXPECT_EQ(captions(), Lines{"Exiting Fileward"});
    EXPECT_TRUE(dismissed());
}

// Another Exit (a second close, the End option's Exit) while the question is open does nothing.
TEST_F(MainWindowTest, ExitDoesNotRunAgainWhileItsQuestionIsOpen) {
    responder.answer("Exiting Fileward", MBID_NO);
    bool nested = false;
    // The handler runs while the box is open, and WinSendMsg returns only after the message was
    // handled, so the second Exit falls inside the first. The nested flag limits this to one
    // attempt; without it, an Exit that did open another box would call the handler again and
    // recurse.
    responder.on_box([&](const winmodel::MessageBoxRequest&) {
        if (!nested) {
            nested = true;
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(exit_button_id),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        }
    });
    open_main();
    click(exit_button_id);
    EXPECT_EQ(captions(), Lines{"Exiting Fileward"});
    EXPECT_FALSE(dismissed());
    // Answering No must release the guard against a second Exit, or the window could no longer be
    // left. This click's box sends no further Exit, as nested is already true.
    click(exit_button_id);
    EXPECT_EQ(captions().size(), 2u) << "after the question, Exit works again";
}

TEST_F(MainWindowTest, CancelWithoutScanDoesNothing) {
    open_main();
    // Escape and the Cancel command are both tried, since a dialog's default handling of a command
    // would dismiss it; the main window has to stay open and write no status line.
    winmodel::press_escape(dialog);
    command(cancel_command);
    EXPECT_TRUE(lines(status_list_id).empty());
    EXPECT_FALSE(dismissed());
}

TEST_F(MainWindowTest, MinimisingHidesStatusListAndRestoringShowsIt) {
    open_main();
    ASSERT_TRUE(winmodel::minimize_frame(dialog));
    EXPECT_FALSE(WinIsWindowVisible(item(status_list_id)));
    ASSERT_TRUE(winmodel::restore_frame(dialog));
    EXPECT_TRUE(WinIsWindowVisible(item(status_list_id)));
}

TEST_F(MainWindowTest, SystemMenuAboutItemOpensAboutBoxUntilOk) {
    open_main();
    const HWND system_menu = item(FID_SYSMENU);
    bool shown = false;
    // Queued before the menu item is chosen, because that call returns only when the modal box has
    // ended. The step finds the box through the focus, which is on its button, and the click on
    // that button ends it.
    view.queue_input([&] {
        const HWND about = WinQueryFocus(HWND_DESKTOP);
        const HWND frame = WinQueryWindow(about, QW_PARENT);
        shown = winmodel::find_window(frame)->text == "About Fileward";
        winmodel::click_button(about);
    });
    ASSERT_TRUE(winmodel::choose_menu_item(system_menu, about_command));
    // Set only inside the queued step, so this also proves that the box really ran.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dismissed());
}

TEST_F(MainWindowTest, CenterWindowCentresAndKeepsOnScreen) {
    view.set_screen_size(640, 480);
    const HWND reference = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 1, nullptr);
    const HWND box = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, about_dialog_id, nullptr);
    // Over the desktop: (640 - 191) / 2 gives 224 and (480 - 78) / 2 gives 201. The reference
    // window adds 45 and 28 to its own position. At 600, 400 that would be 645, 428, so the box is
    // held at 448, 401, one pixel short of the edge; at -200, -100 it would be -155, -72, so both
    // become 0.
    struct Case {
        HWND over;
        LONG reference_x, reference_y;
        LONG x, y;  // of the 191 x 78 box
    } cases[] = {
        {HWND_DESKTOP, 0, 0, 224, 201},
        {reference, 100, 50, 100 + 45, 50 + 28},
        {reference, 600, 400, 640 - 191 - 1, 480 - 78 - 1},
        {reference, -200, -100, 0, 0},
    };
    for (const Case& c : cases) {
        // SWP_MOVE alone changes the position, so the two zero sizes are ignored and the reference
        // keeps its size.
        WinSetWindowPos(reference, 0, c.reference_x, c.reference_y, 0, 0, SWP_MOVE);
        center_window(c.over, box);
        const auto* w = winmodel::find_window(box);
        EXPECT_EQ(w->x, c.x) << c.reference_x;
        EXPECT_EQ(w->y, c.y) << c.reference_x;
    }
}

TEST_F(MainWindowTest, HelpLibraryHasPanelOfEveryHelpTableEntry) {
    winmodel::HelpLibrary library;
    ASSERT_TRUE(winmodel::parse_help_library(read_text(FILEWARD_HELP_FILE), library));
    winmodel::HelpTables tables;
    ASSERT_TRUE(winmodel::parse_help_tables(*winmodel::find_resource("help_tables.txt"),
                                            help_table_id, tables));
    // Guards the loop below, which would pass without checking anything if no window had been
    // parsed.
    ASSERT_EQ(tables.windows.size(), 3u);
    for (const auto& [window, entry] : tables.windows) {
        EXPECT_EQ(library.panels.count(entry.ext_panel), 1u) << "window " << window;
        // at() throws if an entry names a subtable that does not exist, which fails the test.
        for (const auto& [control, panel] : tables.subtables.at(entry.subtable)) {
            // Indexing adds an empty panel for an id the library lacks, so a missing panel fails
            // here just like one without text.
            EXPECT_FALSE(library.panels[panel].text.empty()) << "control " << control;
        }
    }
}

TEST_F(MainWindowTest, HelpButtonShowsExtendedHelpAndNothingWithoutHelp) {
    open_main();
    click(help_button_id);
    EXPECT_TRUE(view.help_panels().empty()) << "no help instance: nothing";

    // The instance is made and associated only now, so the first click ran without one and the
    // same window is tested in both states.
    make_help_instance(FILEWARD_HELP_FILE);
    WinAssociateHelpInstance(help_instance, dialog);
    click(help_button_id);
    WinSetFocus(HWND_DESKTOP, item(start_button_id));
    WinSendMsg(dialog, WM_HELP, MPFROMSHORT(start_button_id), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    // Two panels for three requests: the click before the association left nothing behind. The
    // Help button gives the window's own panel, and WM_HELP for the Start button gives the panel
    // whose id equals the button's.
    ASSERT_EQ(view.help_panels().size(), 2u);
    EXPECT_EQ(view.help_panels()[0].panel_id, 501);
    EXPECT_EQ(view.help_panels()[1].panel_id, start_button_id);
}

}  // namespace
}  // namespace shell_test
