// SPDX-License-Identifier: MIT
// The Drives dialog opened from the main window's system menu: its rows from the drive map, the
// edits of the selected row, what OK writes and lists and what it refuses, the ready choices and
// the extension they bring, the first run, the item while a scan runs, and Help.
#include "app/drives_dialog.h"

#include <functional>

#include "app/drives_file.h"
#include "app/system_menu_item.h"
#include "opened_dialog_fixture.h"

namespace shell_test {
namespace {

// The steps of a test run while the dialog is open, so they read rows and fields into locals
// captured by reference. The checks follow once the dialog has closed and its controls can no
// longer be asked. field() and press() reach the opened dialog, while lines() and item() reach the
// main window.
class DrivesDialogTest : public OpenedDialogTest {
  public:
    // Gives the rows as text, copied out, so that they can be compared after the dialog is gone.
    Lines rows() const { return list_box_lines(field(drives_list_id)); }
    void select_row(LONG row) { winmodel::select_list_item(field(drives_list_id), row, true); }
    bool choose_drives_item() {
        return winmodel::choose_menu_item(WinWindowFromID(dialog, FID_SYSMENU), drives_command);
    }

    // Opens the Drives dialog from the system menu and runs steps inside it (see queue_steps).
    void run_drives(std::vector<std::function<void()>> steps) {
        // The steps have to be queued before the item is chosen: choosing it comes back after the
        // dialog has closed, too late to feed it. The last step must therefore close the dialog
        // with OK or Cancel.
        queue_steps(std::move(steps));
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(choose_drives_item());
    }
    std::string drives_ini() const { return read_text(env.config_directory() + "/drives.ini"); }
    std::string c() const { return env.tree().file("c"); }
    std::string d() const { return env.tree().file("d"); }
    std::string e() const { return env.tree().file("e"); }
};

TEST_F(DrivesDialogTest, RowsShowTheMapAndTheFieldsFollowTheSelection) {
    open_main();
    Lines shown;
    std::string letter, directory, purpose;
    run_drives({[&] {
        shown = rows();
        purpose = field_text(drives_purpose_id);
        // Rows count from 0, so this is D:, and both edit fields must now show that row.
        select_row(1);
        letter = field_text(drive_letter_id);
        directory = field_text(drive_directory_id);
        press(DID_CANCEL);
    }});
    EXPECT_EQ(shown, (Lines{"C:  " + c(), "D:  " + d(), "E:  " + e()}));
    EXPECT_EQ(purpose, "Each drive letter stands for a directory that Fileward watches.");
    EXPECT_EQ(letter, "D:");
    EXPECT_EQ(directory, d());
}

TEST_F(DrivesDialogTest, OkWritesTheEditedRowsKeepsOtherSectionsAndRefillsTheList) {
    write_text(env.config_directory() + "/drives.ini",
               "; kept\n[Drives]\nC=" + c() + "\nD=" + d() + "\n[Other]\nk=v\n");
    // The file was rewritten after the fixture had set up its drives, so the map in memory has to
    // be read again. It then holds C: and D: but no E:.
    drive_map_reload();
    store("Drives", "D");
    open_main();
    const std::string f = env.tree().file("f dir");
    std::filesystem::create_directories(f);
    run_drives({[&] {
        select_row(1);  // D: becomes G: with f's directory
        // A small letter without a colon is accepted: it ends up as G= in the file.
        winmodel::type_text(field(drive_letter_id), "g");
        winmodel::type_text(field(drive_directory_id), f.c_str());
        // Add selects the row it makes, so the directory typed next goes into the new row and not
        // into G:.
        press(drive_add_id);  // D:, free again, takes e
        winmodel::type_text(field(drive_directory_id), e().c_str());
        press(drives_ok_id);
    }});
    EXPECT_TRUE(captions().empty()) << captions()[0];
    // The entries are in letter order, D before G, although the row for D: was added last. The
    // comment line and the section [Other] come through the rewrite.
    EXPECT_EQ(drives_ini(),
              "; kept\n[Drives]\nC=" + c() + "\nD=" + e() + "\nG=" + f + "\n[Other]\nk=v\n");
    // Roots are indexed from A, so index 6 is G. OK has renewed the map in memory as well as the
    // file.
    EXPECT_EQ(current_drive_map()->roots[6], f);
    EXPECT_EQ(lines(drive_list_id), (Lines{"[-C-]", "[-D-]", "[-G-]"}));
    // D: was selected and is still there: the selection is kept, and nothing is left to save.
    EXPECT_EQ(selected_drive_letters(dialog), "D");
    EXPECT_EQ(settings_changed, 0);
}

TEST_F(DrivesDialogTest, RemoveTakesTheSelectedRowAndTheFirstDriveIsSelectedForIt) {
    store("Drives", "E");
    open_main();
    Lines after;
    std::string directory;
    run_drives({[&] {
        // Row 2 is E:, the drive that is also selected in the main window.
        select_row(2);
        press(drive_remove_id);
        after = rows();
        directory = field_text(drive_directory_id);
        press(drives_ok_id);
    }});
    EXPECT_EQ(after, (Lines{"C:  " + c(), "D:  " + d()}));
    EXPECT_EQ(directory, d()) << "the row before the removed one is selected";
    EXPECT_EQ(drives_ini(), "[Drives]\nC=" + c() + "\nD=" + d() + "\n");
    EXPECT_EQ(lines(drive_list_id), (Lines{"[-C-]", "[-D-]"}));
    // E: was selected and is mapped no more: the first drive is, and that is a change to save.
    EXPECT_EQ(selected_drive_letters(dialog), "C");
    EXPECT_EQ(settings_changed, 1);
}

// Each case spoils the rows in its own way and presses OK. The refusal must name the problem, keep
// the dialog open and leave drives.ini as it was.
TEST_F(DrivesDialogTest, OkRefusesRowsThatAreNoDriveMapAndTheDialogStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<void(DrivesDialogTest&)> edit;
        const char* problem;
    };
    // The edits capture nothing and get the running test as their argument. The first one selects
    // no row: the dialog opens with its first row selected, which is why the message speaks of
    // drive C:.
    const Case cases[] = {
        {"relative directory",
         [](DrivesDialogTest& t) { winmodel::type_text(t.field(drive_directory_id), "rel/dir"); },
         "The directory of drive C: must be an absolute path."},
        {"letter twice",
         [](DrivesDialogTest& t) {
             t.select_row(1);
             winmodel::type_text(t.field(drive_letter_id), "C:");
         },
         "Drive C: is given twice."},
        {"no row",
         [](DrivesDialogTest& t) {
             // Three presses empty the list of C:, D: and E:. No selection is needed in between,
             // because Remove moves it to a remaining row.
             for (int i = 0; i < 3; ++i) {
                 t.press(drive_remove_id);
             }
         },
         "At least one drive needs a directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = drives_ini();
        // The answer has to be in place before OK is pressed, since the box opens and closes
        // within that press.
        responder.answer("Drives not saved", MBID_OK);
        open_main();
        bool still_open = false;
        // The message box is answered inside the press of OK.
        run_drives({[&] {
            c.edit(*this);
            press(drives_ok_id);
            // Read after the box has been answered and before Cancel, the one moment that tells a
            // refusal from a dialog that closed.
            still_open = WinIsWindowVisible(opened_dialog()) == TRUE && field(drives_list_id) != 0;
            press(DID_CANCEL);
        }});
        // back() on an empty list is undefined, so a missing box has to end the test here.
        ASSERT_FALSE(responder.records().empty());
        EXPECT_EQ(responder.records().back().text, c.problem);
        EXPECT_TRUE(still_open);
        EXPECT_EQ(drives_ini(), before);
        // The next case opens a main window of its own.
        WinDestroyWindow(dialog);
    }
}

TEST_F(DrivesDialogTest, FailedWriteShowsWhyAndChangesNothing) {
    const std::string path = env.config_directory() + "/drives.ini";
    open_main();
    // The file gives way to a directory of the same name after the main window has opened, so the
    // rows still come from the map already in memory.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);  // cannot be read, so it is not replaced
    responder.answer("Drives not saved", MBID_OK);
    run_drives({[&] {
        press(drives_ok_id);
        // The failed OK leaves the dialog open, so it takes Cancel to end it.
        press(DID_CANCEL);
    }});
    ASSERT_EQ(captions(), (Lines{"Drives not saved"}));
    // The text must name the path, so that the user can find what is in the way.
    EXPECT_NE(responder.records()[0].text.find(path), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(lines(drive_list_id), (Lines{"[-C-]", "[-D-]", "[-E-]"}));
    std::filesystem::remove(path);
}

TEST_F(DrivesDialogTest, CancelLeavesMapFileAndExtensionsAlone) {
    store_extensions({"EXE", "DLL"});
    open_main();
    const std::string before = drives_ini();
    run_drives({[&] {
        // This choice would replace both the rows and the extension list, so Cancel has two
        // changes to drop.
        press(system_programs_id);
        press(DID_CANCEL);
    }});
    EXPECT_EQ(drives_ini(), before);
    EXPECT_EQ(lines(extension_combo_id), (Lines{"EXE", "DLL"}));
    EXPECT_EQ(settings_changed, 0);
}

TEST_F(DrivesDialogTest, ReadyChoicesFillTheRowsAndBringTheirExtension) {
    const std::string home = env.tree().file("home");
    // Two of the directories looked for under HOME exist, and Applications is a plain file. The
    // choice must skip that one and give out C: and D: without a gap.
    std::filesystem::create_directories(home + "/bin");
    std::filesystem::create_directories(home + "/.local/lib");
    write_text(home + "/Applications", "a file, not a directory");
    ScopedEnv home_env("HOME", home.c_str());
    struct Case {
        USHORT button;
        Lines rows;
        Lines extensions;
        const char* selected;  // the drives selected for the scan after OK: all of the choice's
    };
    const Case cases[] = {
        {system_programs_id,
         {"C:  /usr/bin", "D:  /usr/sbin", "E:  /usr/lib", "F:  /usr/libexec", "G:  /usr/local/bin",
          "H:  /usr/local/sbin", "I:  /usr/local/lib"},
         {"*"},
         "CDEFGHI"},
        {own_programs_id, {"C:  " + home + "/bin", "D:  " + home + "/.local/lib"}, {"*"}, "CD"},
        {whole_file_system_id, {"C:  /"}, {"EXE", "DLL"}, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Set again for each case, because the choice before may have left "*" as the list. Whole
        // file system must leave EXE and DLL standing, which could not be seen otherwise.
        store_extensions({"EXE", "DLL"});
        open_main();
        Lines shown;
        run_drives({[&] {
            press(c.button);
            shown = rows();
            press(drives_ok_id);
        }});
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(selected_drive_letters(dialog), c.selected);
        EXPECT_EQ(lines(extension_combo_id), c.extensions);
        // The settings in memory must agree with what the combo box shows.
        EXPECT_EQ(settings.extension_count, c.extensions.size());
        EXPECT_EQ(settings.extensions[0], c.extensions[0]);
        // One extension means that the choice brought "*". With two the list was not touched, and
        // the count of changes is not checked.
        if (c.extensions.size() == 1) {
            EXPECT_EQ(settings_changed, 1) << "kept for the save at Exit, as Add/Del's list is";
        }
        WinDestroyWindow(dialog);
    }
    // This holds the result of the last case: its single row replaced the entries that the earlier
    // cases wrote.
    EXPECT_EQ(drives_ini(), "[Drives]\nC=/\n");
}

TEST_F(DrivesDialogTest, MyProgramsWithoutAnyOfItsDirectoriesSaysSo) {
    // The directory is never created, so none of the places looked for under it can exist.
    ScopedEnv home_env("HOME", env.tree().file("empty home").c_str());
    responder.answer("No programs of your own", MBID_OK);
    open_main();
    Lines after;
    run_drives({[&] {
        press(own_programs_id);
        after = rows();
        press(DID_CANCEL);
    }});
    EXPECT_EQ(captions(), (Lines{"No programs of your own"}));
    EXPECT_EQ(after.size(), 3u) << "the rows stay as they were";
}

TEST_F(DrivesDialogTest, FirstRunOpensTheDialogAtOnceWithItsLine) {
    std::filesystem::remove(env.config_directory() + "/drives.ini");
    drive_map_reload();
    // The flag is set by hand here, and the dialog must clear it, or later openings would show the
    // first-run line again.
    first_run_drives = 1;
    std::string purpose;
    // The input is queued directly and before the main window opens, because here the dialog comes
    // up by itself with no menu item chosen.
    view.queue_input([&] {
        purpose = field_text(drives_purpose_id);
        press(system_programs_id);
        press(drives_ok_id);
    });
    open_main();
    // Messages still waiting are handled before the checks, so that whatever the opening left
    // pending is done.
    winmodel::process_pending();
    EXPECT_EQ(purpose, "First run: choose the directories to watch, or Cancel to watch /.");
    EXPECT_EQ(first_run_drives, 0);
    // The heading with its line end is 9 characters and the first entry 10, so 19 characters cover
    // both and leave out the other drives.
    EXPECT_EQ(read_text(env.config_directory() + "/drives.ini").substr(0, 19),
              "[Drives]\nC=/usr/bin");
    EXPECT_EQ(lines(extension_combo_id), (Lines{"*"}));
    EXPECT_EQ(settings_changed, 1);
    // Later the menu item opens it with the everyday line.
    run_drives({[&] {
        purpose = field_text(drives_purpose_id);
        press(DID_CANCEL);
    }});
    EXPECT_EQ(purpose, "Each drive letter stands for a directory that Fileward watches.");
}

TEST_F(DrivesDialogTest, ItemFollowsAboutAndIsRefusedWhileDisabled) {
    open_main();
    const HWND system_menu = WinWindowFromID(dialog, FID_SYSMENU);
    MENUITEM about{};
    MENUITEM drives_item{};
    // TRUE in the second half of the parameter lets the query search submenus too. Both items must
    // be found, or the positions compared below would be the zeros they started with.
    ASSERT_TRUE(
        WinSendMsg(system_menu, MM_QUERYITEM, MPFROM2SHORT(about_command, TRUE), MPFROMP(&about)));
    ASSERT_TRUE(WinSendMsg(system_menu, MM_QUERYITEM, MPFROM2SHORT(drives_command, TRUE),
                           MPFROMP(&drives_item)));
    EXPECT_EQ(drives_item.iPosition, about.iPosition + 1);
    enable_system_menu_item(dialog, drives_command, false);
    // No steps are queued for this attempt: no dialog opens to use them up, and they would be left
    // for the next one.
    EXPECT_FALSE(choose_drives_item());
    enable_system_menu_item(dialog, drives_command, true);
    run_drives({[&] { press(DID_CANCEL); }});
}

// Enter on the drive list, or a double-click on its empty area, opens the dialog too.
TEST_F(DrivesDialogTest, EnterOnTheDriveListOpensIt) {
    open_main();
    std::string purpose;
    // run_drives would go through the system menu, so the steps are queued by hand and Enter on
    // the list does the opening.
    view.queue_input([&] {
        purpose = field_text(drives_purpose_id);
        press(DID_CANCEL);
    });
    EXPECT_TRUE(winmodel::enter_list(item(drive_list_id)));
    EXPECT_EQ(purpose, "Each drive letter stands for a directory that Fileward watches.");
    EXPECT_EQ(lines(drive_list_id), (Lines{"[-C-]", "[-D-]", "[-E-]"}));
}

TEST_F(DrivesDialogTest, HelpButtonShowsTheDrivesPanelAndF1TheControls) {
    make_help_instance(FILEWARD_HELP_FILE);
    open_main();
    // The help instance is tied to the main window, so this has to wait until that window exists.
    WinAssociateHelpInstance(help_instance, dialog);
    run_drives({[&] {
        press(drives_help_id);
        // F1 asks for help on the control that has the focus, so the focus is moved to the
        // directory field first.
        WinSetFocus(HWND_DESKTOP, field(drive_directory_id));
        winmodel::press_help_key(opened_dialog());
        press(DID_CANCEL);
    }});
    // Stops the test before the two panels are indexed. They are recorded in the order asked for:
    // the Help button first, then F1.
    ASSERT_EQ(view.help_panels().size(), 2u);
    EXPECT_EQ(view.help_panels()[0].panel_id, 701);
    EXPECT_EQ(view.help_panels()[1].panel_id, 334);
}

}  // namespace
}  // namespace shell_test
