// SPDX-License-Identifier: MIT
// The help manager model: a help instance from help table 1 and a help library file, extended
// help of the active dialog, help for the control with the focus, and running on without a
// library.
#include <unistd.h>

#include <fstream>

#include "platform/window/help_library.h"
#include "platform/window/help_tables.h"
#include "platform/window/resources.h"
#include "window_fixture.h"

namespace window_test {
namespace {

// Gives each test a temporary directory with a library of three panels: 501 and 601 are the
// extended help of the main and Options dialogs, 301 belongs to a single control. Tests fill a
// HELPINIT with init_for, create an instance from it, and compare the panels that reached the view
// with shown().
class HelpTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the X
        // characters.
        char dir_template[] = "/tmp/fileward-help-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir = dir_template;
        library = dir + "/FILEWARD.HLP";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(library) << "FILEWARD help panels\n"
                                  ".panel 501 Main window\nThe main window.\nSecond line.\n"
                                  ".panel 601 Options\nThe options.\n"
                                  ".panel 301 Replace\nReplace changed CRCs.\n";
    }
    void TearDown() override {
        // The file goes first, since rmdir removes only an empty directory.
        std::remove(library.c_str());
        rmdir(dir.c_str());
        WindowTest::TearDown();
    }

    HELPINIT init_for(const char* name) {
        HELPINIT init{};
        init.cb = sizeof(HELPINIT);
        init.idHelpTable = 1;
        init.pszHelpWindowTitle = "FILEWARD Help";
        // Only the pointer is stored, so the caller's string has to outlive the structure; the
        // tests pass literals or strings that live as long as the test.
        init.pszHelpLibraryName = name;
        return init;
    }
    // The ids are in the order the view recorded the panels, so a test can compare a whole
    // sequence of help requests at once.
    std::vector<USHORT> shown() {
        std::vector<USHORT> ids;
        for (const auto& p : view.help_panels()) {
            ids.push_back(p.panel_id);
        }
        return ids;
    }

    std::string dir;
    std::string library;
};

// A failed creation returns 0 and writes the reason into the caller's structure. Both a full path
// and a bare file name that lead to no file give the same reason.
TEST_F(HelpTest, MissingLibraryGivesNoInstanceAndTheReason) {
    const std::string missing = dir + "/NOPE.HLP";
    HELPINIT init = init_for(missing.c_str());
    EXPECT_EQ(WinCreateHelpInstance(hab, &init), 0u);
    EXPECT_EQ(init.ulReturnCode, HMERR_LOAD_DLL);
    HELPINIT bare = init_for("FILEWARD-NOT-INSTALLED.HLP");
    EXPECT_EQ(WinCreateHelpInstance(hab, &bare), 0u) << "looked for beside the test program";
    EXPECT_EQ(bare.ulReturnCode, HMERR_LOAD_DLL);
}

TEST_F(HelpTest, BadInitOrUnknownTableIsRefused) {
    HELPINIT init = init_for(library.c_str());
    // cb has to state the size of the structure; 32 stands for a caller with a wrong one.
    init.cb = 32;
    EXPECT_EQ(WinCreateHelpInstance(hab, &init), 0u);
    EXPECT_EQ(init.ulReturnCode, HMERR_INVALID_INIT);
    // Filled afresh, so that neither the wrong size nor the earlier return code can influence the
    // check of the table number.
    init = init_for(library.c_str());
    init.idHelpTable = 9;
    EXPECT_EQ(WinCreateHelpInstance(hab, &init), 0u);
    EXPECT_EQ(init.ulReturnCode, HMERR_HELPTABLE_UNDEFINE);
    // Without a structure there is nowhere to put a reason, so 0 is the whole answer.
    EXPECT_EQ(WinCreateHelpInstance(hab, nullptr), 0u);
}

// HM_EXT_HELP shows the extended panel of the active window: the Options dialog while it runs
// modally over the main window, the main window otherwise.
TEST_F(HelpTest, ExtendedHelpFollowsTheActiveDialog) {
    HELPINIT init = init_for(library.c_str());
    const HWND help = WinCreateHelpInstance(hab, &init);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(init.ulReturnCode, 0u);
    // The instance exists but no window is associated with it yet, so there is no dialog whose
    // panel could be chosen.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID)),
              HMERR_INVALID_ASSOC_APP_WND);
    const HWND main = load_shown(1);
    ASSERT_TRUE(WinAssociateHelpInstance(help, main));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID)), 0u);
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_INITDLG && hwnd != main) {
            // The dialog is associated before the queued request runs. The Esc is queued second,
            // so help is asked for while the dialog is still active, and then ends the modal run.
            WinAssociateHelpInstance(help, hwnd);
            view.queue_input([help] { WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID); });
            view.queue_input([hwnd] { winmodel::press_escape(hwnd); });
        }
        return false;
    };
    WinDlgBox(HWND_DESKTOP, main, RECORDINGDLGPROC, 0, 100, nullptr);
    // The Options dialog is gone by now and the main window is active again, which gives the third
    // panel: 501 before, 601 during and 501 after the modal run.
    WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID);
    EXPECT_EQ(shown(), (std::vector<USHORT>{501, 601, 501}));
    ASSERT_FALSE(view.help_panels().empty());
    EXPECT_EQ(view.help_panels()[0].panel_text, "The main window.\nSecond line.");
    EXPECT_EQ(view.help_panels()[0].window_title, "FILEWARD Help");
}

// Default WM_HELP: the panel of the focused control from the dialog's subtable; a control
// without one gives the dialog's extended help.
TEST_F(HelpTest, DefaultHelpShowsPanelOfFocusedControl) {
    HELPINIT init = init_for(library.c_str());
    const HWND help = WinCreateHelpInstance(hab, &init);
    const HWND options = load_shown(100);
    WinAssociateHelpInstance(help, options);
    WinSetFocus(HWND_DESKTOP, item(options, 301));
    // Called directly, so the default processing is tested without the dialog's own procedure.
    // Control 301 has the focus and a panel of its own.
    WinDefDlgProc(options, WM_HELP, MPFROMSHORT(301), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    // 107 has no panel in the subtable, so the request falls back to the extended panel 601.
    WinSetFocus(HWND_DESKTOP, item(options, 107));
    WinDefDlgProc(options, WM_HELP, MPVOID, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    EXPECT_EQ(shown(), (std::vector<USHORT>{301, 601}));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(999), MPVOID)),
              HMERR_PANEL_NOT_FOUND);
}

TEST_F(HelpTest, DestroyedInstanceLeavesDialogsWithoutHelp) {
    HELPINIT init = init_for(library.c_str());
    const HWND help = WinCreateHelpInstance(hab, &init);
    const HWND main = load_shown(1);
    WinAssociateHelpInstance(help, main);
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    EXPECT_FALSE(WinDestroyHelpInstance(help));
    // Destroying the instance also clears its handle in the associated frame, so the default
    // WM_HELP below finds no instance and shows nothing.
    EXPECT_EQ(std::get<winmodel::FrameState>(winmodel::find_window(main)->state).help_instance, 0u);
    WinDefDlgProc(main, WM_HELP, MPVOID, MPVOID);
    EXPECT_TRUE(view.help_panels().empty());
    EXPECT_FALSE(WinAssociateHelpInstance(help, main));
}

TEST(HelpLibraryFormat, PanelsAndRefusals) {
    winmodel::HelpLibrary lib;
    // Covers the tolerant side of the format: text before the first .panel line is ignored, CR LF
    // endings become plain line feeds, a blank line inside a panel is kept, the last line feed is
    // dropped, and a panel may lack both title and text.
    ASSERT_TRUE(winmodel::parse_help_library(
        "comment\r\n.panel 7 Seven\r\nline one\r\n\r\nline three\r\n.panel 8\r\n", lib));
    ASSERT_EQ(lib.panels.size(), 2u);
    EXPECT_EQ(lib.panels[7].title, "Seven");
    EXPECT_EQ(lib.panels[7].text, "line one\n\nline three");
    EXPECT_EQ(lib.panels[8].text, "");
    // Refused are the number 0, one beyond the 16 bits of a panel id (70000 is over 65535), a
    // missing number, a repeated one, and a number with other characters attached.
    for (const char* bad : {".panel 0 Zero\n", ".panel 70000 Big\n", ".panel x\n",
                            ".panel 5 A\n.panel 5 Again\n", ".panel 5x\n"}) {
        EXPECT_FALSE(winmodel::parse_help_library(bad, lib)) << bad;
    }
}

TEST(HelpTablesResource, MainAndOptionsDialogsHaveTheirSubtables) {
    const auto text = winmodel::find_resource("help_tables.txt");
    ASSERT_TRUE(text.has_value());
    winmodel::HelpTables tables;
    ASSERT_TRUE(winmodel::parse_help_tables(*text, 1, tables));
    EXPECT_EQ(tables.windows.at(1).subtable, 500);
    EXPECT_EQ(tables.windows.at(1).ext_panel, 501);
    EXPECT_EQ(tables.windows.at(100).subtable, 600);
    EXPECT_EQ(tables.windows.at(100).ext_panel, 601);
    std::vector<USHORT> main_items;
    for (const auto& [control, panel] : tables.subtables.at(500)) {
        // In the main dialog's subtable each control's panel has the control's own number, so a
        // new entry there has to keep to that or this check fails.
        EXPECT_EQ(control, panel);
        main_items.push_back(control);
    }
    EXPECT_EQ(main_items, (std::vector<USHORT>{103, 104, 105, 110, 119}));
    EXPECT_EQ(tables.subtables.at(600).size(), 11u);
    EXPECT_EQ(tables.subtables.at(600).at(2), 2);
    EXPECT_FALSE(winmodel::parse_help_tables("WINDOW 1 2 3\n", 1, tables)) << "outside a table";
    // A WINDOW line needs all three numbers: the window, its subtable and its extended panel.
    EXPECT_FALSE(winmodel::parse_help_tables("HELPTABLE 1\nWINDOW 1 2\n", 1, tables));
}

}  // namespace
}  // namespace window_test
