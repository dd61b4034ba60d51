// SPDX-License-Identifier: MIT
// The lists of lines take an extended selection while the program still sees one selected item:
// Shift, Ctrl and Ctrl+A select lines, Ctrl+C copies them all, the program's item is the focused
// line, lines arriving keep the selection and the program's own choice replaces it. Their
// context menu copies and selects and, for a line whose owner names a path, copies the path and
// opens the folder that holds it.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QListView>
#include <QTest>
#include <QUrl>

#include "list_menu_steps.h"
#include "list_menu_test.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

using ListMenuTest = QtViewTest;

void fill(HWND dialog, USHORT id, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string line = "line " + std::to_string(i);
        WinSendDlgItemMsg(dialog, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
    }
}

// The program's selected items, in order.
std::vector<int> model_selection(HWND dialog, USHORT id) {
    std::vector<int> rows;
    SHORT at = LIT_FIRST;
    while ((at = SHORTFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMSSHORT(at),
                                               MPVOID))) != LIT_NONE) {
        rows.push_back(at);
    }
    return rows;
}

std::vector<int> view_selection(QListView* list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// What the program sees selected in a list and what Ctrl+C on it copies, at one moment.
struct SelectedAndCopied {
    std::vector<int> program;
    std::string copied;
};

SelectedAndCopied selected_and_copied(HWND dialog, USHORT id, QListView* list) {
    SelectedAndCopied seen{model_selection(dialog, id), ""};
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    seen.copied = QApplication::clipboard()->text().toStdString();
    return seen;
}

void click_row(QListView* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

TEST_F(ListMenuTest, ExtendedSelectionCopiesEveryLineWhileTheProgramSeesOne) {
    const HWND dialog = load(1);
    fill(dialog, 102, 8);
    QListView* list = nullptr;
    SelectedAndCopied after_clicks;
    SelectedAndCopied after_select_all;
    QApplication::clipboard()->clear();
    run(dialog, {activate(dialog),
                 [&] {
                     list = widget<QListView>(dialog, 102);
                     list->setFocus();
                     click_row(list, 1);
                     click_row(list, 3, Qt::ShiftModifier);
                     click_row(list, 5, Qt::ControlModifier);
                     return true;
                 },
                 [&] { return !view->input_pending(); },
                 [&] {
                     after_clicks = selected_and_copied(dialog, 102, list);
                     // The focus moves off the selection, as when the list scrolls away.
                     list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                             QItemSelectionModel::NoUpdate);
                     return true;
                 },
                 // Lines arriving leave the selection as it is.
                 in_model([dialog] { fill(dialog, 102, 2); }),
                 [&] { return list->model()->rowCount() == 10; },
                 [&] {
                     EXPECT_EQ(view_selection(list), (std::vector<int>{1, 2, 3, 5}));
                     QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
                     return true;
                 },
                 [&] { return !view->input_pending(); },
                 [&] {
                     after_select_all = selected_and_copied(dialog, 102, list);
                     return true;
                 },
                 // The program's own choice replaces the view's selection.
                 in_model([dialog] {
                     WinSendDlgItemMsg(dialog, 102, LM_SELECTITEM, MPFROMSHORT(7),
                                       MPFROMSHORT(TRUE));
                 }),
                 [&] { return view_selection(list) == std::vector<int>{7}; }, dismiss(dialog)});
    EXPECT_EQ(after_clicks.program, std::vector<int>{5}) << "the focused line";
    EXPECT_EQ(after_clicks.copied, "line 1\nline 2\nline 3\nline 5");
    EXPECT_EQ(after_select_all.program, std::vector<int>{0}) << "the focused line, now selected";
    EXPECT_EQ(after_select_all.copied.substr(0, 14), "line 0\nline 1\n");
    EXPECT_EQ(std::count(after_select_all.copied.begin(), after_select_all.copied.end(), '\n'), 9);
}

// A dialog procedure whose error list's line 1 names a file.
MRESULT PATHDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_QUERYITEMPATH) {
        auto* query = static_cast<ITEMPATH*>(PVOIDFROMMP(mp2));
        if (query->index != 1) {
            return MRFROMLONG(FALSE);
        }
        query->path = "/srv/c/OS2/X.EXE";
        return MRFROMLONG(TRUE);
    }
    return RECORDINGDLGPROC(hwnd, msg, mp1, mp2);
}

TEST_F(ListMenuTest, TheMenuCopiesSelectsAndOpensTheFolderOfTheLinesPath) {
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PATHDLGPROC, 0, 1, nullptr);
    fill(dialog, 150, 3);
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    QApplication::clipboard()->clear();
    QListView* list = nullptr;
    std::vector<std::string> no_path;
    std::vector<std::string> with_path;
    std::string copied_path;
    std::vector<int> selected_all;
    run(dialog, {activate(dialog),
                 [&] {
                     list = widget<QListView>(dialog, 150);
                     right_click(list, 0);
                     return true;
                 },
                 [&] { return !menu_items().empty(); },
                 [&] {
                     no_path = menu_items();
                     return choose("Select &all");
                 },
                 [&] {
                     selected_all = view_selection(list);
                     right_click(list, 1);
                     return true;
                 },
                 [&] { return menu_items().size() > 2; },
                 [&] {
                     with_path = menu_items();
                     return choose("Copy &path");
                 },
                 [&] {
                     copied_path = QApplication::clipboard()->text().toStdString();
                     right_click(list, 1);
                     return true;
                 },
                 [&] { return menu_items().size() > 2 && choose("&Open containing folder"); },
                 [&] { return !opened.urls.empty(); }, dismiss(dialog)});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const std::vector<std::string> always = {"&Copy", "Select &all"};
    EXPECT_EQ(no_path, always);
    EXPECT_EQ(selected_all, (std::vector<int>{0, 1, 2}));
    std::vector<std::string> path_items = always;
    path_items.insert(path_items.end(), {"-", "Copy &path", "&Open containing folder"});
    EXPECT_EQ(with_path, path_items);
    EXPECT_EQ(copied_path, "/srv/c/OS2/X.EXE");
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls.front(), QUrl::fromLocalFile(QStringLiteral("/srv/c/OS2")));
}

}  // namespace
}  // namespace qt_test
