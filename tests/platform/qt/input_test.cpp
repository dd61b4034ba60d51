// SPDX-License-Identifier: MIT
// The user's actions on the real widgets become the model's input: clicks and mnemonics on
// push buttons, Enter and Esc, check boxes, typing, list and combo box selections. An action
// the model refuses leaves the widget showing the model's state.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "qt_fixture.h"

namespace qt_test {
namespace {

using InputTest = QtViewTest;

// Dismisses the dialog on the command it records, so a script ends with the command under test.
bool dismiss_on_command(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
    // The command's id becomes the dialog's result, so a click on button 103 makes run() return
    // 103. Returning true marks the message as handled; other messages return false and go on to
    // the default processing.
    if (msg == WM_COMMAND) {
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return true;
    }
    return false;
}

TEST_F(InputTest, ClickAndMnemonicPressStartButDisabledCancelSendsNothing) {
    const HWND dialog = load(1);
    reaction() = dismiss_on_command;
    const USHORT result =
        run(dialog, {activate(dialog),
                     [&] {
                         // The step returns true although nothing is expected to happen. The next
                         // step checks the empty record before it sends Alt+S, so a command from
                         // Cancel could not be mistaken for Start's.
                         QTest::mouseClick(widget<QPushButton>(dialog, 104), Qt::LeftButton);
                         return true;
                     },
                     [&] {
                         EXPECT_TRUE(recorded().empty()) << "Cancel is disabled";
                         QTest::keyClick(view->frame_widget(dialog), Qt::Key_S, Qt::AltModifier);
                         return true;
                     }});
    EXPECT_EQ(result, 103);
    EXPECT_EQ(recorded(), (Lines{"WM_COMMAND 103 src 1"}));

    reaction() = dismiss_on_command;
    // The same dialog is run a second time, as dismissing does not destroy it. Without the
    // clearing, the record would still begin with Start's command.
    recorded().clear();
    EXPECT_EQ(run(dialog, {[&] {
                      QTest::mouseClick(widget<QPushButton>(dialog, 110), Qt::LeftButton);
                      return true;
                  }}),
              110);
    EXPECT_EQ(recorded(), (Lines{"WM_COMMAND 110 src 1"}));
}

// Esc goes to the frame (WM_CHAR), whose default processing cancels; Enter presses the default
// button.
TEST_F(InputTest, EscapeCancelsAndEnterPressesTheDefaultButton) {
    // The two keys leave different traces. Esc is recorded as WM_CHAR before the command it
    // causes, while Enter shows up only as the command of the default button.
    struct Case {
        USHORT dialog;
        Qt::Key key;
        USHORT result;
        Lines messages;
    } cases[] = {
        {100, Qt::Key_Escape, DID_CANCEL, {"WM_CHAR", "WM_COMMAND 2 src 1"}},
        {200, Qt::Key_Return, 1, {"WM_COMMAND 1 src 1"}},
    };
    for (const Case& c : cases) {
        const HWND dialog = load(c.dialog);
        // The dialog has to be active before the key is sent, because focusWidget() is null while
        // no window of the program has the focus. There is no dismissing step: the key itself must
        // end the dialog.
        const USHORT result = run(dialog, {activate(dialog), [&] {
                                               QTest::keyClick(QApplication::focusWidget(), c.key);
                                               return true;
                                           }});
        EXPECT_EQ(result, c.result) << "dialog " << c.dialog;
        EXPECT_EQ(recorded(), c.messages) << "dialog " << c.dialog;
        WinDestroyWindow(dialog);
    }
}

TEST_F(InputTest, CheckBoxClickTogglesTheModelCheck) {
    const HWND dialog = load(100);
    run(dialog,
        {[&] {
             QTest::mouseClick(widget<QCheckBox>(dialog, 301), Qt::LeftButton);
             return true;
         },
         [&] {
             // Both sides are compared: the model's check has gone from 0 to 1 and the widget
             // shows the same. A toggle made twice would end at 0 and fail here.
             EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, 301, BM_QUERYCHECK, MPVOID, MPVOID)),
                       1);
             EXPECT_TRUE(widget<QCheckBox>(dialog, 301)->isChecked());
             return true;
         },
         dismiss(dialog)});
    EXPECT_EQ(recorded(), (Lines{"WM_CONTROL 301 code 1"}));
}

// While a message box is open the dialog takes no input: the box Qt ticked is unticked again.
TEST_F(InputTest, RefusedToggleShowsTheModelStateAgain) {
    const HWND dialog = load(100);
    // WinMessageBox does not return until the box is closed, so the procedure stays inside this
    // command while the script goes on working with the widgets.
    reaction() = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 320) {
            WinMessageBox(HWND_DESKTOP, hwnd, "text", "Box", 0, MB_OK);
            return true;
        }
        return false;
    };
    // The command is posted, not sent. Sending would wait for the procedure, which waits for the
    // box, which only a later step closes.
    run(dialog, {in_model([&] { WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(320), MPVOID); }),
                 [&] { return view->newest_message_box() != nullptr; },
                 [&] {
                     widget<QCheckBox>(dialog, 302)->click();  // past Qt's modality, as a script
                     return true;
                 },
                 [&] {
                     // Qt ticked the box in the step before. By this step the refusal has come
                     // back and the widget is unticked, while the message box is still open.
                     EXPECT_FALSE(widget<QCheckBox>(dialog, 302)->isChecked());
                     view->newest_message_box()->defaultButton()->click();
                     return true;
                 },
                 [&] { return view->newest_message_box() == nullptr; }, dismiss(dialog)});
    // The model is asked again after the run, to show that the refused click was not carried out
    // later, once the box had closed.
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, 302, BM_QUERYCHECK, MPVOID, MPVOID)), 0);
}

TEST_F(InputTest, TypingIsCutToTheModelTextLimit) {
    const HWND dialog = load(100);
    // The limit is set in the model only. The test then types three characters into the widget,
    // and both must end with "12".
    WinSendDlgItemMsg(dialog, 315, EM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
    run(dialog, {[&] {
                     QLineEdit* hours = widget<QLineEdit>(dialog, 315);
                     hours->setFocus();
                     QTest::keyClicks(hours, "123");
                     return true;
                 },
                 [&] {
                     char text[8];
                     WinQueryDlgItemText(dialog, 315, sizeof text, text);
                     EXPECT_STREQ(text, "12");
                     EXPECT_EQ(widget<QLineEdit>(dialog, 315)->text(), QStringLiteral("12"));
                     return true;
                 },
                 dismiss(dialog)});
}

// The drive list selects several items; a click on a selected item deselects it. Each change
// reaches the owner as LN_SELECT.
TEST_F(InputTest, MultipleSelectionListTogglesItemsByClick) {
    const HWND dialog = load(1);
    // LIT_END appends each drive, so rows 0, 1 and 2 are C, D and E in the clicks below.
    for (const char* drive : {"[-C-]", "[-D-]", "[-E-]"}) {
        WinSendDlgItemMsg(dialog, 101, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(drive));
    }
    const auto click_row = [&](int row) {
        // This returns a step for the script. The row is captured by value because the parameter
        // is gone by the time the step runs; the rest is captured by reference and lives in the
        // test.
        return [&, row] {
            QListView* list = widget<QListView>(dialog, 101);
            // visualRect() gives coordinates of the viewport, so the click has to go to the
            // viewport and not to the list widget around it.
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            return true;
        };
    };
    const auto selected = [&] {
        Lines drives;
        char text[8];
        // LIT_FIRST asks for the first selected item, and each index found is passed back to get
        // the next one, until LIT_NONE. With C and E selected the loop sees 0, then 2, then
        // LIT_NONE.
        for (SHORT i = SHORTFROMMR(
                 WinSendDlgItemMsg(dialog, 101, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
             i != LIT_NONE; i = SHORTFROMMR(WinSendDlgItemMsg(dialog, 101, LM_QUERYSELECTION,
                                                              MPFROMSHORT(i), MPVOID))) {
            // The buffer's size travels with the index in the first parameter. "[-C-]" needs six
            // bytes with its terminator, so eight are enough.
            WinSendDlgItemMsg(dialog, 101, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text),
                              MPFROMP(text));
            drives.push_back(text);
        }
        return drives;
    };
    run(dialog,
        {click_row(0), click_row(2),
         [&] {
             EXPECT_EQ(selected(), (Lines{"[-C-]", "[-E-]"}));
             return true;
         },
         click_row(0),
         [&] {
             EXPECT_EQ(selected(), (Lines{"[-E-]"}));
             // The widget's own selection is counted as well, so the view cannot keep showing a
             // row that the model has deselected.
             EXPECT_EQ(widget<QListView>(dialog, 101)->selectionModel()->selectedRows().size(), 1);
             return true;
         },
         dismiss(dialog)});
    // Selecting and deselecting are reported with the same code, so the third click adds a third
    // equal line.
    EXPECT_EQ(recorded(),
              (Lines{"WM_CONTROL 101 code 1", "WM_CONTROL 101 code 1", "WM_CONTROL 101 code 1"}));
}

TEST_F(InputTest, ComboBoxChoiceAndTypingReachTheModelEntry) {
    const HWND dialog = load(1);
    WinSendDlgItemMsg(dialog, 120, EM_SETTEXTLIMIT, MPFROMSHORT(3), MPVOID);
    for (const char* ext : {"EXE", "DLL"}) {
        WinSendDlgItemMsg(dialog, 120, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(ext));
    }
    char text[8];
    run(dialog, {[&] {
                     QComboBox* combo = widget<QComboBox>(dialog, 120);
                     EXPECT_EQ(combo->count(), 2);
                     // The signal is emitted by hand because Qt sends activated() only for a
                     // choice by the user; setCurrentIndex() would not send it. Index 1 is "DLL",
                     // the second item inserted.
                     emit combo->activated(1);
                     return true;
                 },
                 [&] {
                     WinQueryDlgItemText(dialog, 120, sizeof text, text);
                     EXPECT_STREQ(text, "DLL");
                     QLineEdit* entry = widget<QComboBox>(dialog, 120)->lineEdit();
                     // The typing has to replace "DLL". With the whole text selected, the first
                     // key leaves "s", then come "sy" and "sys".
                     entry->selectAll();
                     QTest::keyClicks(entry, "syst");
                     return true;
                 },
                 [&] {
                     WinQueryDlgItemText(dialog, 120, sizeof text, text);
                     // The fourth key is refused, so the model still holds the first three
                     // letters.
                     EXPECT_STREQ(text, "sys");
                     return true;
                 },
                 dismiss(dialog)});
    // The choice fills the entry (CBN_EFCHANGE), then reports the selection (CBN_LBSELECT); "syst"
    // changes the entry three times, the fourth key is cut off by the limit.
    EXPECT_EQ(recorded(),
              (Lines{"WM_CONTROL 120 code 1", "WM_CONTROL 120 code 4", "WM_CONTROL 120 code 1",
                     "WM_CONTROL 120 code 1", "WM_CONTROL 120 code 1"}));
}

}  // namespace
}  // namespace qt_test
