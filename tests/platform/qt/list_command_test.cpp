// SPDX-License-Identifier: MIT
// The owner's own command in a list's context menu: offered after the view's items, disabled as
// the owner says, and its choice sends the owner the command as a menu's.
#include <QListView>

#include "list_menu_steps.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

using ListCommandTest = QtViewTest;

// The test's dialog procedure answers the query for an owner's command, and the test opens the
// context menus of both lists to see what became of that answer. The globals join the two: the
// test sets offered_enabled before a menu opens, and the procedure records each command that comes
// back from a menu. Steps that return a condition on menu_items() wait for a menu before the next
// step reads it.
constexpr USHORT offered_command = 777;
bool offered_enabled = true;
std::vector<USHORT> commands_from_menus;

// A dialog procedure whose error list offers the command "~Accept" in its context menu.
MRESULT COMMANDDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_QUERYLISTCOMMAND) {
        // List 102 gets FALSE here, so its menu serves as the plain one to compare with.
        if (static_cast<HWND>(LONGFROMMP(mp1)) != WinWindowFromID(hwnd, 150)) {
            return MRFROMLONG(FALSE);
        }
        auto* query = static_cast<LISTCOMMAND*>(PVOIDFROMMP(mp2));
        query->command = offered_command;
        // The tilde marks the mnemonic in the program's text; the menu shows it as "&Accept", the
        // text the test chooses by.
        query->text = "~Accept";
        query->enabled = offered_enabled;
        return MRFROMLONG(TRUE);
    }
    // Returning here keeps the command from WinDefDlgProc, whose usual answer to WM_COMMAND is to
    // dismiss the dialog that later steps still need.
    if (msg == WM_COMMAND && SHORT1FROMMP(mp2) == CMDSRC_MENU) {
        commands_from_menus.push_back(SHORT1FROMMP(mp1));
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// False also means that no menu is open or no action has this text, so callers first wait until
// the menu is complete.
bool action_enabled(const char* text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QAction* action : menu == nullptr ? QList<QAction*>() : menu->actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action->isEnabled();
        }
    }
    return false;
}

TEST_F(ListCommandTest, TheOwnersCommandComesLastAndIsSentWhenChosen) {
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, COMMANDDLGPROC, 0, 1, nullptr);
    // Each list needs a line because right_click aims at the centre of row 0.
    for (const USHORT id : {102, 150}) {
        WinSendDlgItemMsg(dialog, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("a line"));
    }
    commands_from_menus.clear();
    offered_enabled = true;
    std::vector<std::string> status_items;
    std::vector<std::string> error_items;
    bool disabled_shown = false;
    run(dialog, {activate(dialog),
                 [&] {
                     right_click(widget<QListView>(dialog, 102), 0);
                     return true;
                 },
                 [&] { return !menu_items().empty(); },
                 [&] {
                     // Kept so that the later wait can tell the error list's menu from this one.
                     status_items = menu_items();
                     QApplication::activePopupWidget()->close();
                     right_click(widget<QListView>(dialog, 150), 0);
                     return true;
                 },
                 [&] { return !menu_items().empty() && menu_items() != status_items; },
                 [&] {
                     error_items = menu_items();
                     return choose("&Accept");
                 },
                 [&] { return !commands_from_menus.empty(); },
                 [&] {
                     // Set before the click, since the procedure copies the flag when the query
                     // reaches it.
                     offered_enabled = false;
                     right_click(widget<QListView>(dialog, 150), 0);
                     return true;
                 },
                 [&] { return menu_items().size() > status_items.size(); },
                 [&] {
                     disabled_shown = !action_enabled("&Accept");
                     QApplication::activePopupWidget()->close();
                     return true;
                 },
                 dismiss(dialog)});
    EXPECT_EQ(status_items, (std::vector<std::string>{"&Copy", "Select &all"}));
    EXPECT_EQ(error_items, (std::vector<std::string>{"&Copy", "Select &all", "-", "&Accept"}));
    EXPECT_EQ(commands_from_menus, std::vector<USHORT>{offered_command});
    EXPECT_TRUE(disabled_shown);
}

}  // namespace
}  // namespace qt_test
