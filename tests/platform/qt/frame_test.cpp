// SPDX-License-Identifier: MIT
// The frame: its system menu (with the item the program adds, by Shift+F10 and by Alt+Space),
// minimising and restoring through the window, closing, and the icon the program gives it.
#include <QMenu>
#include <QTest>

#include "qt_fixture.h"

namespace qt_test {
namespace {

using FrameTest = QtViewTest;

// What the main window does at its start: a separator and "A~bout..." (101) at the end of the
// system menu's pull-down.
void add_about_item(HWND dialog) {
    // The system menu is a child of the frame with the fixed id FID_SYSMENU. Its bar holds a
    // single entry that matters here, the one at position 0, and the menu the user sees hangs
    // below that entry as a submenu.
    const HWND system_menu = WinWindowFromID(dialog, FID_SYSMENU);
    // The id of the entry is asked for by position first, because MM_QUERYITEM finds an item by
    // its id. The queried MENUITEM then gives hwndSubMenu, the window both insertions go to.
    const USHORT pull_down_id =
        SHORT1FROMMR(WinSendMsg(system_menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    MENUITEM pull_down{};
    WinSendMsg(system_menu, MM_QUERYITEM, MPFROM2SHORT(pull_down_id, FALSE), MPFROMP(&pull_down));
    // MIT_END appends, so the separator has to go in before the About item to stand above it. It
    // has no text, hence the null second parameter.
    MENUITEM separator{MIT_END, MIS_SEPARATOR, 0, 0, 0, 0};
    WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&separator), MPVOID);
    // The tilde marks the mnemonic in the model's text. The Qt menu shows it with an ampersand, so
    // "A~bout..." is looked up as "A&bout..." below.
    MENUITEM about{MIT_END, MIS_TEXT, 0, 101, 0, 0};
    WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&about), MPFROMP("A~bout..."));
}

// The defaulted comparison covers both fields, so one EXPECT_EQ on a vector checks text, state and
// order of the entries together.
struct Item {
    std::string text;
    bool enabled;
    bool operator==(const Item&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.text << (item.enabled ? "" : " (disabled)");
}

// A separator is reported as "-" whatever its text. It counts as enabled, as a QAction is by
// default, so the expected list holds {"-", true}.
std::vector<Item> items_of(const QMenu& menu) {
    std::vector<Item> items;
    for (const QAction* action : menu.actions()) {
        items.push_back(
            {action->isSeparator() ? "-" : action->text().toStdString(), action->isEnabled()});
    }
    return items;
}

// The text has to match exactly, ampersand included. The result is null when nothing matches, and
// the tests use it without a check, so a renamed item must be renamed there too.
QAction* action_named(const QMenu& menu, const char* text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(FrameTest, SystemMenuOffersMinimizeCloseAndTheProgramsAboutItem) {
    const HWND dialog = load(1);
    add_about_item(dialog);
    const USHORT result = run(
        dialog, {
                    activate(dialog),
                    [&] {
                        // Restore is disabled because the frame is not minimised at this point;
                        // the test for minimising expects it enabled afterwards.
                        QMenu* menu = view->frame_widget(dialog)->system_menu();
                        EXPECT_EQ(items_of(*menu), (std::vector<Item>{{"&Restore", false},
                                                                      {"&Move", false},
                                                                      {"Mi&nimize", true},
                                                                      {"&Close", true},
                                                                      {"-", true},
                                                                      {"A&bout...", true}}));
                        QTest::keyClick(view->frame_widget(dialog), Qt::Key_F10, Qt::ShiftModifier);
                        return true;
                    },
                    [&] { return view->frame_widget(dialog)->system_menu()->isVisible(); },
                    [&] {
                        // The menu is hidden before the second key. Otherwise the next wait would
                        // be met by the menu that Shift+F10 opened, and Alt+Space would prove
                        // nothing.
                        view->frame_widget(dialog)->system_menu()->hide();
                        QTest::keyClick(view->frame_widget(dialog), Qt::Key_Space, Qt::AltModifier);
                        return true;
                    },
                    [&] { return view->frame_widget(dialog)->system_menu()->isVisible(); },
                    [&] {
                        QMenu* menu = view->frame_widget(dialog)->system_menu();
                        // Return triggers the active action, so About is made active first and
                        // then chosen by the key.
                        menu->setActiveAction(action_named(*menu, "A&bout..."));
                        QTest::keyClick(menu, Qt::Key_Return);
                        return true;
                    },
                });
    EXPECT_EQ(result, 101) << "the default processing ends the dialog with the command";
    // A command from the menu is recorded with src 2, while the push buttons in the input tests
    // give src 1.
    EXPECT_EQ(recorded(), (Lines{"WM_COMMAND 101 src 2"}));
}

TEST_F(FrameTest, MinimizingTheWindowTellsTheProcedureAndRestoringToo) {
    const HWND dialog = load(1);
    // showMinimized acts on the Qt window alone. The next step waits until two messages are
    // recorded, and only then is the model's state read.
    run(dialog, {[&] {
                     view->frame_widget(dialog)->showMinimized();
                     return true;
                 },
                 [&] { return recorded().size() == 2; },
                 [&] {
                     EXPECT_TRUE(winmodel::state_of<winmodel::FrameState>(dialog)->minimized);
                     QMenu* menu = view->frame_widget(dialog)->system_menu();
                     EXPECT_TRUE(action_named(*menu, "&Restore")->isEnabled())
                         << "a minimised frame offers Restore";
                     view->frame_widget(dialog)->showNormal();
                     return true;
                 },
                 [&] { return recorded().size() == 4; }, dismiss(dialog)});
    // Each change is recorded as a pair: the system command comes first, and the frame change
    // follows from it. 32770 goes with minimize and 32776 with restore.
    EXPECT_EQ(recorded(), (Lines{"WM_SYSCOMMAND 32770", "WM_MINMAXFRAME minimize",
                                 "WM_SYSCOMMAND 32776", "WM_MINMAXFRAME restore"}));
    EXPECT_FALSE(winmodel::state_of<winmodel::FrameState>(dialog)->minimized);
}

// A procedure may refuse to be minimised (non-zero result): the window comes back.
TEST_F(FrameTest, RefusedMinimizeLeavesTheWindowRestored) {
    const HWND dialog = load(1);
    // The lambda captures nothing, so it converts to a plain PFNWP. It records each message itself
    // and passes all but WM_MINMAXFRAME to the default processing, which has to see WM_SYSCOMMAND
    // for the refused message to arrive at all.
    const PFNWP refusing = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        record(msg, mp1, mp2);
        return msg == WM_MINMAXFRAME ? MRFROMSHORT(TRUE) : WinDefDlgProc(hwnd, msg, mp1, mp2);
    };
    WinDestroyWindow(dialog);
    const HWND stubborn = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, refusing, 0, 1, nullptr);
    run(stubborn,
        {[&] {
             view->frame_widget(stubborn)->showMinimized();
             return true;
         },
         [&] { return recorded().size() == 2; },
         [&] { return !view->frame_widget(stubborn)->isMinimized(); }, dismiss(stubborn)});
    // Bringing the window back adds no restore pair: the model never became minimised, so it has
    // nothing to restore.
    EXPECT_EQ(recorded(), (Lines{"WM_SYSCOMMAND 32770", "WM_MINMAXFRAME minimize"}));
    EXPECT_FALSE(winmodel::state_of<winmodel::FrameState>(stubborn)->minimized);
}

// The script has no dismissing step, because the close itself ends the dialog. The system command
// leads to WM_CLOSE, that leads to command 2, and 2 is DID_CANCEL, the result of the run.
TEST_F(FrameTest, ClosingTheWindowGoesThroughTheProcedure) {
    const HWND dialog = load(100);
    const USHORT result = run(dialog, {[&] {
                                  view->frame_widget(dialog)->close();
                                  return true;
                              }});
    EXPECT_EQ(result, DID_CANCEL);
    EXPECT_EQ(recorded(), (Lines{"WM_SYSCOMMAND 32772", "WM_CLOSE", "WM_COMMAND 2 src 0"}));
}

TEST_F(FrameTest, TitleAndIconComeFromTheModel) {
    const HWND dialog = load(1);
    const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, 1);
    WinSendMsg(dialog, WM_SETICON, MPFROMLONG(icon), MPVOID);
    run(dialog, {[&] {
                     qtview::FrameWidget* frame = view->frame_widget(dialog);
                     EXPECT_EQ(frame->windowTitle(), QStringLiteral(" - Fileward"));
                     EXPECT_FALSE(frame->windowIcon().isNull());
                     // QIcon does not enlarge a pixmap beyond its source, so a full 32 by 32
                     // result shows that the icon really carries an image of that size.
                     EXPECT_EQ(frame->windowIcon().pixmap(32).size(), QSize(32, 32));
                     return true;
                 },
                 dismiss(dialog)});
    // The pointer is destroyed only after the run, when the frame's icon has been read.
    WinDestroyPointer(icon);
}

}  // namespace
}  // namespace qt_test
