// SPDX-License-Identifier: MIT
// Dialogs at run time: WM_INITDLG first, the modal run and its result, the default dialog
// processing (Esc, close, commands, minimise and restore), the system menu, and the commands and
// notifications the user's input produces.
#include "window_fixture.h"

namespace window_test {
namespace {

using DialogTest = WindowTest;

// Loading alone runs the procedure, with no WinProcessDlg needed. The last argument of WinLoadDlg
// has to arrive unchanged as mp2 of WM_INITDLG, so comparing addresses proves both that the
// message came and that it carried the data.
TEST_F(DialogTest, InitDialogComesFirstWithCreationData) {
    int data = 42;
    void* seen = nullptr;
    // The reaction's result decides what follows: true means the message is handled and default
    // processing is left out, false lets it go on. This one only looks, so it returns false.
    reaction() = [&](HWND, ULONG msg, MPARAM, MPARAM mp2) {
        if (msg == WM_INITDLG) {
            seen = mp2;
        }
        return false;
    };
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 100, &data);
    ASSERT_NE(dialog, 0u);
    // Fatal, because front() on an empty list would be undefined.
    ASSERT_FALSE(recorded().empty());
    EXPECT_EQ(recorded().front(), "WM_INITDLG");
    EXPECT_EQ(seen, &data);
    EXPECT_FALSE(WinIsWindowVisible(dialog)) << "shown by WinProcessDlg, not by loading";
    EXPECT_NE(WinQueryFocus(HWND_DESKTOP), 0u) << "the first tab stop has the focus";
}

// The controls exist while WM_INITDLG runs, so the procedure can fill them.
TEST_F(DialogTest, InitDialogCanReachItsControls) {
    // Starts at a value other than the expected 0, so the test also fails if WM_INITDLG never
    // comes. The 0 is the index of the first item put into an empty list.
    SHORT inserted = -5;
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_INITDLG) {
            inserted = SHORTFROMMR(WinSendDlgItemMsg(hwnd, 101, LM_INSERTITEM,
                                                     MPFROMSSHORT(LIT_END), MPFROMP("[-C-]")));
        }
        return false;
    };
    WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 1, nullptr);
    EXPECT_EQ(inserted, 0);
}

// The Options dialog's Cancel button is DID_CANCEL, so Esc names a push button as its source; the
// main dialog has none. Default processing of the command then dismisses with 2.
TEST_F(DialogTest, EscapeSendsCancelCommandAndDefaultProcessingDismisses) {
    struct Case {
        USHORT dialog;
        const char* command;
    } cases[] = {{100, "WM_COMMAND 2 src 1"}, {1, "WM_COMMAND 2 src 0"}};
    for (const Case& c : cases) {
        const HWND dialog =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, c.dialog, nullptr);
        // Loading records messages too, WM_INITDLG first; clearing leaves just what the key press
        // brings.
        recorded().clear();
        // The key press is queued beforehand because WinProcessDlg does not return until the
        // dialog is dismissed. The lambda may hold dialog by reference, since the variable
        // outlives that call.
        view.queue_input([&] { winmodel::press_escape(dialog); });
        EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
        EXPECT_EQ(recorded(), (Lines{"WM_CHAR", c.command})) << "dialog " << c.dialog;
        // Dismissing ends the modal run but leaves the window in existence, so each round destroys
        // its own dialog before the next one loads.
        WinDestroyWindow(dialog);
    }
}

// Default processing makes each step from the one before: the system command 32772 leads to
// WM_CLOSE, that to the command 2 without a source button, and the command dismisses the dialog
// with DID_CANCEL.
TEST_F(DialogTest, CloseGoesThroughSysCommandAndCloseToCancel) {
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 100, nullptr);
    recorded().clear();
    view.queue_input([&] { winmodel::close_frame(dialog); });
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    EXPECT_EQ(recorded(), (Lines{"WM_SYSCOMMAND 32772 src 0", "WM_CLOSE", "WM_COMMAND 2 src 0"}));
    EXPECT_FALSE(WinIsWindowVisible(dialog)) << "dismissed dialogs are hidden";
}

// A procedure that takes WM_CLOSE itself (as the main window does, posting Exit) is not
// dismissed by the default processing.
TEST_F(DialogTest, ProcedureHandlingCloseKeepsDialogOpen) {
    const HWND dialog = load_shown(1);
    reaction() = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_CLOSE) {
            // Posted, so it is handled only after WM_CLOSE has returned. Returning true keeps
            // default processing from adding its own cancel command, which would dismiss the
            // dialog with 2 before 105 could decide the result.
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(105), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return true;
        }
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 105) {
            WinDismissDlg(hwnd, 1);
            return true;
        }
        return false;
    };
    view.queue_input([&] { winmodel::close_frame(dialog); });
    // The 1 comes from WinDismissDlg in the reaction; a default dismissal would have given 2.
    EXPECT_EQ(WinProcessDlg(dialog), 1);
    EXPECT_EQ(recorded().back(), "WM_COMMAND 105 src 0");
}

TEST_F(DialogTest, DialogBoxReturnsDismissResultAndDestroysDialog) {
    HWND about = 0;
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_INITDLG) {
            about = hwnd;
            // The click is queued from inside WM_INITDLG because WinDlgBox hands out no handle and
            // returns only after the dismissal. The handle is captured by value, as the handler's
            // parameter is gone by the time the input runs.
            view.queue_input([hwnd] { winmodel::click_button(WinWindowFromID(hwnd, DID_OK)); });
        }
        return false;
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 200, nullptr), DID_OK);
    // Unlike WinLoadDlg with WinProcessDlg, where the caller destroys the dialog, WinDlgBox has
    // already done it, so the remembered handle finds no window.
    EXPECT_EQ(winmodel::find_window(about), nullptr);
}

// A modal dialog over the main window: the main window takes no input until it is dismissed.
TEST_F(DialogTest, OwnerTakesNoInputWhileModalDialogRuns) {
    const HWND main = load_shown(1);
    // True at first, so that only a refused click can make it false.
    bool owner_clicked = true;
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_INITDLG && hwnd != main) {
            // The order matters: the owner is clicked while the dialog is still modal, and only
            // the second input, button 2 of the dialog, ends the run. The other way round, the
            // owner would be clicked when it takes input again.
            view.queue_input([&] { owner_clicked = winmodel::click_button(item(main, 103)); });
            view.queue_input([hwnd] { winmodel::click_button(WinWindowFromID(hwnd, 2)); });
        }
        return false;
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, main, RECORDINGDLGPROC, 0, 100, nullptr), 2);
    EXPECT_FALSE(owner_clicked);
}

// The dismissal comes before the modal run has begun. Its result has to be kept with the dialog,
// so that WinProcessDlg returns 7 without waiting for input, of which none is queued.
TEST_F(DialogTest, DismissDuringInitDialogEndsProcessAtOnce) {
    reaction() = [](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_INITDLG) {
            WinDismissDlg(hwnd, 7);
        }
        return false;
    };
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 200, nullptr);
    EXPECT_EQ(WinProcessDlg(dialog), 7);
}

TEST_F(DialogTest, MinimiseAndRestoreSendMinMaxFrameWithTheirFlag) {
    const HWND dialog = load_shown(1);
    EXPECT_TRUE(winmodel::minimize_frame(dialog));
    EXPECT_FALSE(winmodel::click_button(item(dialog, 103))) << "controls of a minimised frame";
    EXPECT_TRUE(winmodel::restore_frame(dialog));
    EXPECT_TRUE(winmodel::click_button(item(dialog, 103)));
    // Each frame change gives a system command and then WM_MINMAXFRAME. The refused click on 103
    // leaves no line, so the single WM_COMMAND is from the click after the restore. The list
    // starts with the minimise, so load_shown leaves no loading messages in the record.
    EXPECT_EQ(recorded(), (Lines{"WM_SYSCOMMAND 32770 src 0", "WM_MINMAXFRAME minimize",
                                 "WM_SYSCOMMAND 32776 src 0", "WM_MINMAXFRAME restore",
                                 "WM_COMMAND 103 src 1"}));
}

// The handler of WM_MINMAXFRAME hides and shows a control of the frame, as the main window
// does with its status list.
TEST_F(DialogTest, MinMaxFrameHandlerCanHideAndShowAControl) {
    const HWND dialog = load_shown(1);
    reaction() = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_MINMAXFRAME) {
            // For this message mp1 points to an SWP. A restore has SWP_MINIMIZE clear, so the one
            // test serves both directions.
            const bool minimized = (static_cast<const SWP*>(mp1)->fl & SWP_MINIMIZE) != 0;
            WinShowWindow(WinWindowFromID(hwnd, 102), !minimized);
            return true;
        }
        return false;
    };
    // The zeros are not a position or size: no flag asks for those to be used, only for the change
    // of state.
    WinSetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_FALSE(WinIsWindowVisible(item(dialog, 102)));
    WinSetWindowPos(dialog, 0, 0, 0, 0, 0, SWP_RESTORE);
    EXPECT_TRUE(WinIsWindowVisible(item(dialog, 102)));
}

// The system menu's first item is its pull-down; a text item appended to the pull-down sends
// its command to the dialog, a separator sends nothing.
TEST_F(DialogTest, ItemAppendedToSystemMenuPullDownSendsItsCommand) {
    const HWND dialog = load_shown(1);
    // Only WM_COMMAND is taken, so that command 101 is not left to default processing.
    // WM_SYSCOMMAND still goes there, and the minimise chosen below really happens.
    reaction() = [](HWND, ULONG msg, MPARAM, MPARAM) { return msg == WM_COMMAND; };
    const HWND sysmenu = WinWindowFromID(dialog, FID_SYSMENU);
    ASSERT_NE(sysmenu, 0u);
    // MM_QUERYITEM wants an item's id, not its position, so the id of the item at position 0 is
    // asked for first.
    const USHORT first =
        SHORT1FROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSSHORT(0), MPVOID));
    MENUITEM pull_down{};
    ASSERT_TRUE(SHORT1FROMMR(
        WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(first, FALSE), MPFROMP(&pull_down))));
    ASSERT_NE(pull_down.hwndSubMenu, 0u);
    // Items appended with MIT_END get the old count as their position. With 6 items at positions 0
    // to 5, the separator would land at 6 and the text item at 7, which is before + 1.
    const SHORT before =
        SHORTFROMMR(WinSendMsg(pull_down.hwndSubMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));

    MENUITEM separator{MIT_END, MIS_SEPARATOR, 0, 0, 0, 0};
    EXPECT_EQ(
        SHORTFROMMR(WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&separator), MPVOID)),
        before);
    MENUITEM about{MIT_END, MIS_TEXT, 0, 101, 0, 0};
    EXPECT_EQ(SHORTFROMMR(WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&about),
                                     MPFROMP("A~bout..."))),
              before + 1);

    EXPECT_FALSE(winmodel::choose_menu_item(sysmenu, 0)) << "the separator";
    EXPECT_FALSE(winmodel::choose_menu_item(sysmenu, first)) << "the pull-down item";
    EXPECT_TRUE(winmodel::choose_menu_item(sysmenu, 101));
    EXPECT_TRUE(winmodel::choose_menu_item(sysmenu, SC_MINIMIZE));
    // Source 2 marks a command chosen from a menu, where a push button gives 1. The two refused
    // choices leave no line.
    EXPECT_EQ(recorded(), (Lines{"WM_COMMAND 101 src 2", "WM_SYSCOMMAND 32770 src 2",
                                 "WM_MINMAXFRAME minimize"}));
    MENUITEM found{};
    // TRUE extends the search to submenus, so asking the system menu finds an item that is only in
    // its pull-down. The position reported is the one within the pull-down.
    EXPECT_TRUE(
        SHORT1FROMMR(WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(101, TRUE), MPFROMP(&found))));
    EXPECT_EQ(found.iPosition, before + 1);
    EXPECT_EQ(SHORTFROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSSHORT(4), MPVOID)),
              MIT_ERROR);
}

// The commands and notifications of each kind of control, as the user produces them.
TEST_F(DialogTest, ControlsProduceTheirCommandsAndNotifications) {
    const HWND dialog = load_shown(100);
    // Handled here: default processing would dismiss the dialog at the first command.
    reaction() = [](HWND, ULONG msg, MPARAM, MPARAM) { return msg == WM_COMMAND; };
    EXPECT_TRUE(winmodel::click_button(item(dialog, 320)));
    EXPECT_TRUE(winmodel::click_button(item(dialog, 258)));
    EXPECT_TRUE(winmodel::toggle_check_box(item(dialog, 301)));
    EXPECT_FALSE(winmodel::toggle_check_box(item(dialog, 320))) << "a push button";
    EXPECT_TRUE(winmodel::type_text(item(dialog, 315), "12"));
    // The button 258 asks for help instead of sending a command. The refused toggle leaves no
    // line, and typing two characters gives one notification, not one for each.
    EXPECT_EQ(recorded(), (Lines{"WM_COMMAND 320 src 1", "WM_HELP 258 src 1",
                                 "WM_CONTROL 301 code 1", "WM_CONTROL 315 code 4"}));
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, 301, BM_QUERYCHECK, MPVOID, MPVOID)), 1);
}

TEST_F(DialogTest, CheckStateFollowsSetCheckAndToggle) {
    const HWND dialog = load_shown(100);
    // BM_SETCHECK replies with the state before the change, hence 0 while the box becomes checked.
    // The toggle below then takes it from 1 back to 0.
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, 316, BM_SETCHECK, MPFROMSHORT(1), MPVOID)), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, 316, BM_QUERYCHECK, MPVOID, MPVOID)), 1);
    winmodel::toggle_check_box(item(dialog, 316));
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, 316, BM_QUERYCHECK, MPVOID, MPVOID)), 0);
    EXPECT_TRUE(recorded() == Lines{"WM_CONTROL 316 code 1"}) << "BM_SETCHECK notifies nobody";
}

TEST_F(DialogTest, DisabledOrHiddenControlTakesNoInput) {
    const HWND dialog = load_shown(1);
    EXPECT_FALSE(winmodel::click_button(item(dialog, 104))) << "Cancel is disabled at creation";
    WinEnableWindow(item(dialog, 104), TRUE);
    // Set before the first click that is accepted: the command of 104 must not reach default
    // processing, or the dialog could be dismissed before the remaining checks.
    reaction() = [](HWND, ULONG msg, MPARAM, MPARAM) { return msg == WM_COMMAND; };
    EXPECT_TRUE(winmodel::click_button(item(dialog, 104)));
    WinShowWindow(item(dialog, 103), FALSE);
    EXPECT_FALSE(winmodel::click_button(item(dialog, 103)));
    WinShowWindow(dialog, FALSE);
    // 105 has been neither disabled nor hidden itself; a hidden frame is enough to refuse input to
    // its controls.
    EXPECT_FALSE(winmodel::click_button(item(dialog, 105))) << "the frame is hidden";
    EXPECT_EQ(recorded(), Lines{"WM_COMMAND 104 src 1"});
}

TEST_F(DialogTest, EntryFieldTextLimitCutsSetAndTypedText) {
    const HWND dialog = load_shown(100);
    WinSendDlgItemMsg(dialog, 315, EM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
    WinSetDlgItemText(dialog, 315, "12345");
    // Larger than the longest text set here, 12 characters and the terminator, so any cut seen is
    // the limit's and not the buffer's.
    char text[16];
    WinQueryDlgItemText(dialog, 315, sizeof text, text);
    EXPECT_STREQ(text, "12");
    // Typing replaces the text instead of adding to it: "987" over "12" leaves "98" under the
    // limit of 2.
    winmodel::type_text(item(dialog, 315), "987");
    WinQueryDlgItemText(dialog, 315, sizeof text, text);
    EXPECT_STREQ(text, "98");
    WinSetDlgItemText(dialog, 305, "LONGNAME.RPT");
    WinSendDlgItemMsg(dialog, 305, EM_SETTEXTLIMIT, MPFROMSHORT(4), MPVOID);
    WinQueryDlgItemText(dialog, 305, sizeof text, text);
    EXPECT_STREQ(text, "LONG") << "a lower limit cuts the text already there";
}

// A procedure may destroy its own dialog while handling a message of it.
TEST_F(DialogTest, ProcedureMayDestroyItsOwnDialog) {
    const HWND dialog = load_shown(200);
    reaction() = [](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_COMMAND) {
            WinDestroyWindow(hwnd);
            // The handle names no window any more, and the call has to cope with that. Returning
            // true afterwards keeps default processing away from the destroyed dialog.
            WinSetWindowText(hwnd, "gone");
            return true;
        }
        return false;
    };
    EXPECT_TRUE(winmodel::click_button(item(dialog, 1)));
    EXPECT_EQ(winmodel::find_window(dialog), nullptr);
    // With no window behind the handle, the modal run must end at once with DID_ERROR instead of
    // waiting for input.
    EXPECT_EQ(WinProcessDlg(dialog), DID_ERROR);
}

}  // namespace
}  // namespace window_test
