// SPDX-License-Identifier: MIT
// Whole lines in the lists that scroll sideways: each list scrolls to the end of its longest line
// wherever that line is, a cut line shows its whole text as a tooltip (a whole one shows none),
// and Ctrl+C copies the selected line.
#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include "qt_fixture.h"
#include "tooltip_at.h"

namespace qt_test {
namespace {

using ListLinesTest = QtViewTest;

const std::string long_line =
    "ERROR: Could not search this directory C:\\a\\rather\\long\\path\\"
    "of\\directories\\that\\does\\not\\fit\\the\\list\\at\\all\\WWWW.EXE";

// A short line, the long one, another short one: the long line is neither first nor last.
void fill(HWND dialog, USHORT id) {
    for (const std::string& line :
         {std::string("Scan started"), long_line, std::string("C:\\A.EXE")}) {
        WinSendDlgItemMsg(dialog, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
    }
}

TEST_F(ListLinesTest, BothListsScrollToTheEndOfTheLongestLineAndExplainCutLines) {
    const HWND dialog = load(1);
    for (USHORT id : {102, 150}) {
        fill(dialog, id);
    }
    run(dialog,
        {[&] {
             for (USHORT id : {102, 150}) {
                 QListView* list = widget<QListView>(dialog, id);
                 if (!list->isVisible()) {
                     return false;
                 }
                 const int text_width =
                     list->fontMetrics().horizontalAdvance(QString::fromStdString(long_line));
                 EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(),
                           text_width)
                     << "list " << id << " scrolls to the end of the long line";
                 EXPECT_EQ(tooltip_at(list, 1).toStdString(), long_line) << "list " << id;
                 EXPECT_NE(tooltip_at(list, 0).toStdString(), "Scan started")
                     << "list " << id << ": a whole line needs no tooltip";
                 list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
                 EXPECT_EQ(tooltip_at(list, 0).toStdString(), "Scan started")
                     << "list " << id << ": scrolled away, the short line is cut too";
             }
             return true;
         },
         dismiss(dialog)});
}

TEST_F(ListLinesTest, CtrlCCopiesTheSelectedLineWhereverTheFocusIs) {
    const HWND dialog = load(1);
    fill(dialog, 150);
    WinSendDlgItemMsg(dialog, 150, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    QApplication::clipboard()->clear();
    QString copied;
    run(dialog, {activate(dialog),
                 [&] {
                     QListView* list = widget<QListView>(dialog, 150);
                     list->setFocus();
                     // The focus on another line than the selected one.
                     list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                             QItemSelectionModel::NoUpdate);
                     QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
                     copied = QApplication::clipboard()->text();
                     return true;
                 },
                 dismiss(dialog)});
    EXPECT_EQ(copied.toStdString(), long_line);
}

}  // namespace
}  // namespace qt_test
