// SPDX-License-Identifier: MIT
// Message boxes: the icon, buttons and default button of their style, modal with their owner as
// parent, answered by mouse and keyboard; posted lines keep arriving while one is open.
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "qt_fixture.h"

namespace qt_test {
namespace {

using MessageBoxTest = QtViewTest;

// A procedure that shows a box with the style on command 320 and records the answer.
struct BoxOnCommand {
    ULONG style;
    // Stays 0 until the box is answered; the tests expect MBID values, so a box that never came up
    // fails the comparison.
    USHORT answer = 0;

    // The returned function holds a pointer to this struct and writes the answer through it, so
    // the struct must stay in place for as long as the function may be called.
    std::function<bool(HWND, ULONG, MPARAM, MPARAM)> reaction() {
        return [this](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
            if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 320) {
                // The call returns only once the box is answered. The dialog is dismissed after
                // that, which is why the runs in this file need no dismiss step of their own.
                answer = WinMessageBox(HWND_DESKTOP, hwnd, "Do you really want to exit?",
                                       "Exiting Fileward", 0, style);
                WinDismissDlg(hwnd, 1);
                return true;
            }
            return false;
        };
    }
};

TEST_F(MessageBoxTest, StyleChoosesIconButtonsAndDefault) {
    // Without MB_DEFBUTTON2 the first button of the style is the default, with it the second: the
    // two MB_YESNO rows differ in this and in the icon, and a style with no icon bit gives NoIcon.
    struct Case {
        ULONG style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button;
    } cases[] = {
        {MB_OK | MB_ERROR, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
        {MB_OK | MB_INFORMATION, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes},
        {MB_YESNO | MB_DEFBUTTON2, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        const HWND dialog = load(100);
        BoxOnCommand box{c.style};
        reaction() = box.reaction();
        // The command is posted, not sent: a send would not return until the box was answered, and
        // the later steps are what answer it.
        run(dialog,
            {in_model([&] { WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(320), MPVOID); }),
             [&] { return view->newest_message_box() && view->newest_message_box()->isVisible(); },
             [&] {
                 QMessageBox* shown = view->newest_message_box();
                 EXPECT_EQ(shown->windowTitle(), QStringLiteral("Exiting Fileward"));
                 EXPECT_EQ(shown->text(), QStringLiteral("Do you really want to exit?"));
                 EXPECT_EQ(shown->icon(), c.icon) << "style " << c.style;
                 EXPECT_EQ(shown->standardButtons(), c.buttons) << "style " << c.style;
                 // The default button is a widget; standardButton turns it back into the enum
                 // value that the table holds.
                 EXPECT_EQ(shown->standardButton(shown->defaultButton()), c.default_button)
                     << "style " << c.style;
                 EXPECT_EQ(shown->parentWidget(), view->frame_widget(dialog))
                     << "the owner's window is its parent";
                 EXPECT_TRUE(shown->isModal());
                 // The click lets WinMessageBox return, and the procedure then dismisses the
                 // dialog and so ends the run. Without it the box would stay open.
                 shown->defaultButton()->click();
                 return true;
             }});
        WinDestroyWindow(dialog);
    }
}

// Mouse on a button, Enter on the default button, Esc on the question's No.
TEST_F(MessageBoxTest, AnsweredByMouseAndKeyboard) {
    // The style has no MB_DEFBUTTON2, so Enter gives Yes. Esc has to give No although No is not
    // the default, which tells the two keys apart.
    struct Case {
        const char* how;
        std::function<void(QMessageBox*)> answer;
        USHORT expected;
    } cases[] = {
        {"click No",
         [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton); },
         MBID_NO},
        {"Enter", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, MBID_YES},
        {"Esc", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, MBID_NO},
    };
    for (const Case& c : cases) {
        const HWND dialog = load(100);
        BoxOnCommand box{MB_YESNO | MB_ICONQUESTION};
        reaction() = box.reaction();
        run(dialog, {in_model([&] { WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(320), MPVOID); }),
                     [&] { return view->newest_message_box() != nullptr; },
                     [&] {
                         c.answer(view->newest_message_box());
                         return true;
                     }});
        EXPECT_EQ(box.answer, c.expected) << c.how;
        // The view must have let go of the answered box, or the next case's wait for a box would
        // be met by the old one.
        EXPECT_EQ(view->newest_message_box(), nullptr) << c.how;
        WinDestroyWindow(dialog);
    }
}

TEST_F(MessageBoxTest, PostedLinesArriveWhileABoxIsOpen) {
    const HWND dialog = load(1);
    BoxOnCommand box{MB_OK};
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 320) {
            // The line is posted just before the box opens, so it is still queued when
            // WinMessageBox starts and can reach the list only if messages are handled while the
            // box waits. The text is a literal, so its pointer stays valid however late the
            // message is read.
            WinPostMsg(WinWindowFromID(hwnd, 102), LM_INSERTITEM, MPFROMSHORT(LIT_END),
                       MPFROMP("while the box is open"));
        }
        // A new function is made for every message, but each one writes to the same box, so the
        // answer is kept.
        return box.reaction()(hwnd, msg, mp1, mp2);
    };
    run(dialog, {in_model([&] { WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(320), MPVOID); }),
                 [&] { return view->newest_message_box() != nullptr; },
                 [&] { return widget<QListView>(dialog, 102)->model()->rowCount() == 1; },
                 [&] {
                     // The box is answered only after the row has been seen. If posted lines were
                     // held until the box closed, the step before would stay false and this click
                     // would never come.
                     view->newest_message_box()->defaultButton()->click();
                     return true;
                 }});
    EXPECT_EQ(box.answer, MBID_OK);
}

}  // namespace
}  // namespace qt_test
