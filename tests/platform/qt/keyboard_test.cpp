// SPDX-License-Identifier: MIT
// The keyboard in both dialogs: Tab moves in reading order (top to bottom, left to right, a
// disabled control skipped), every control has an Alt key no other control of its dialog has (the
// program's own letters kept), a label's key focuses its control, and a list that gets the focus
// shows the focused item.
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <map>
#include <set>

#include "qt_fixture.h"

namespace qt_test {
namespace {

using KeyboardTest = QtViewTest;

// The id of the control whose widget holds the focus, or 0.
USHORT focused_id(qtview::QtView& view, HWND dialog, const std::vector<USHORT>& ids) {
    // The search climbs from the focused widget to its parents, since the focus may be on an inner
    // part of a control, such as the line edit of a combo box. Only the given ids are recognised;
    // a focus anywhere else gives 0.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        for (USHORT id : ids) {
            if (view.widget_of(WinWindowFromID(dialog, id)) == w) {
                return id;
            }
        }
    }
    return 0;
}

// The first id is repeated at the end of the order, so the test also proves that Tab wraps round.
struct OrderCase {
    USHORT dialog;
    std::vector<USHORT> order;  // from the first control, one Tab each, back to the first
};

TEST_F(KeyboardTest, TabMovesInReadingOrderAndSkipsTheDisabledCancel) {
    // Dialog 1 leaves out 104, its disabled Cancel button. Its ten entries stand for nine presses
    // of Tab, starting from 120 and ending there again.
    const OrderCase cases[] = {
        {1, {120, 130, 103, 150, 105, 110, 119, 102, 101, 120}},
        {100, {301, 316, 302, 315, 303, 311, 304, 308, 305, 320, 2, 258, 301}},
    };
    for (const OrderCase& c : cases) {
        const HWND dialog = load(c.dialog);
        std::vector<USHORT> seen;
        run(dialog, {activate(dialog),
                     [&] {
                         // The focus is set by hand so that the order does not depend on where the
                         // dialog puts it at first.
                         view->widget_of(WinWindowFromID(dialog, c.order.front()))->setFocus();
                         seen.push_back(focused_id(*view, dialog, c.order));
                         for (size_t i = 1; i < c.order.size(); ++i) {
                             // The focused widget is asked for anew before each key, because the
                             // Tab before has moved it. A stop at a control not in the list is
                             // recorded as 0 and fails the comparison.
                             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                             seen.push_back(focused_id(*view, dialog, c.order));
                         }
                         return true;
                     },
                     dismiss(dialog)});
        EXPECT_EQ(seen, c.order) << "dialog " << c.dialog;
        WinDestroyWindow(dialog);
    }
}

// The letter after '&' in a mnemonic text, upper case, or 0.
QChar mnemonic_of(const QString& text) {
    // The loop stops one short of the end, so the character after an ampersand can be read without
    // a range check. "Mi&nimize" gives N; a text without a mnemonic gives a null QChar.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&' && text[i + 1] != u'&') {
            return text[i + 1].toUpper();
        }
    }
    return {};
}

struct KeyCase {
    USHORT dialog;
    std::set<QChar> program_letters;          // the program's own, which must stay
    std::map<Qt::Key, USHORT> keys_to_focus;  // Alt+key focuses the control
};

TEST_F(KeyboardTest, EveryControlHasItsOwnAltKeyAndLabelsFocusTheirControls) {
    // Dialog 100 has no letters of the program to keep, so its set is empty and only uniqueness
    // and focus are checked there.
    const KeyCase cases[] = {
        {1,
         {u'S', u'C', u'E', u'O', u'H'},
         {{Qt::Key_X, 120}, {Qt::Key_T, 102}, {Qt::Key_R, 150}, {Qt::Key_D, 101}}},
        {100, {}, {{Qt::Key_F, 305}, {Qt::Key_U, 315}, {Qt::Key_M, 311}}},
    };
    for (const KeyCase& c : cases) {
        const HWND dialog = load(c.dialog);
        run(dialog, {activate(dialog),
                     [&] {
                         std::map<QChar, int> uses;
                         qtview::FrameWidget* frame = view->frame_widget(dialog);
                         // Push buttons and check boxes share this base class, so one search finds
                         // both. Each needs a letter of its own.
                         for (QAbstractButton* button : frame->findChildren<QAbstractButton*>()) {
                             const QChar letter = mnemonic_of(button->text());
                             EXPECT_FALSE(letter.isNull()) << button->text().toStdString();
                             ++uses[letter];
                         }
                         for (QLabel* label : frame->findChildren<QLabel*>()) {
                             // A label's key moves the focus to its buddy. A label without one has
                             // no key to offer and is left out of the count.
                             if (label->buddy() != nullptr) {
                                 ++uses[mnemonic_of(label->text())];
                             }
                         }
                         for (const auto& [letter, count] : uses) {
                             EXPECT_EQ(count, 1) << "dialog " << c.dialog << ": Alt+"
                                                 << QString(letter).toStdString() << " is shared";
                         }
                         for (QChar letter : c.program_letters) {
                             // count() on a map is 0 or 1, so this checks only that the letter is
                             // present. That it is used once was checked in the loop above.
                             EXPECT_EQ(uses.count(letter), 1u) << QString(letter).toStdString();
                         }
                         for (const auto& [key, id] : c.keys_to_focus) {
                             QTest::keyClick(frame, key, Qt::AltModifier);
                             // Only the expected id is offered to the search, so the result is
                             // that id or 0. Alt+X in dialog 1, for example, must give 120.
                             EXPECT_EQ(focused_id(*view, dialog, {id}), id)
                                 << "dialog " << c.dialog << " Alt+"
                                 << QKeySequence(key).toString().toStdString();
                         }
                         return true;
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
    }
}

TEST_F(KeyboardTest, FocusedItemOfAListIsInSight) {
    const HWND dialog = load(1);
    char line[32];
    for (int i = 0; i < 200; ++i) {
        std::snprintf(line, sizeof line, "line %d", i);
        WinSendDlgItemMsg(dialog, 102, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    // The list is scrolled to row 190 of 200 before it is shown, far from its beginning. A focus
    // on a row above would be out of sight unless the list scrolls to it.
    WinSendDlgItemMsg(dialog, 102, LM_SETTOPINDEX, MPFROMSHORT(190), MPVOID);
    run(dialog, {activate(dialog),
                 [&] {
                     QListView* list = widget<QListView>(dialog, 102);
                     QTest::keyClick(view->frame_widget(dialog), Qt::Key_T, Qt::AltModifier);
                     EXPECT_TRUE(list->hasFocus());
                     // The rectangle is in viewport coordinates, so a row scrolled out of view
                     // does not touch the viewport's own rectangle. Without a current row the
                     // rectangle is empty and the check fails as well.
                     EXPECT_TRUE(list->viewport()->rect().intersects(
                         list->visualRect(list->currentIndex())))
                         << "focused row " << list->currentIndex().row();
                     return true;
                 },
                 dismiss(dialog)});
}

}  // namespace
}  // namespace qt_test
