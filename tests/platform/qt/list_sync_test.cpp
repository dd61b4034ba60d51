// SPDX-License-Identifier: MIT
// The list widgets follow the model's items: lines posted by other threads appear while the
// dialog runs, and every kind of change (appending, inserting, replacing, deleting, emptying)
// leaves the rows equal to the model's items.
#include <QListView>
#include <thread>

#include "qt_fixture.h"
#include "tests/support/list_box_lines.h"

namespace qt_test {
namespace {

using ListSyncTest = QtViewTest;

// The tests change a list through window messages and compare what its Qt widget then shows with
// the program's items. Changes made while the dialog runs go through in_model or come from a
// posting thread, and a later step checks the widget. rows_of reads the display text of each row
// from the top down, so its result compares directly with list_box_lines, and an empty list gives
// no rows.
Lines rows_of(QListView* list) {
    Lines rows;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        rows.push_back(list->model()->index(i, 0).data().toString().toStdString());
    }
    return rows;
}

TEST_F(ListSyncTest, LinesPostedByAnotherThreadAppearWhileTheDialogRuns) {
    constexpr int line_count = 20000;
    const HWND dialog = load(1);
    const HWND status = WinWindowFromID(dialog, 102);
    std::thread poster;
    run(dialog, {[&] {
                     // Started from the first step, so that the lines arrive while the dialog is
                     // already running.
                     poster = std::thread([status] {
                         char line[32];
                         for (int i = 0; i < line_count; ++i) {
                             std::snprintf(line, sizeof line, "line %d", i);
                             // The buffer is overwritten on the next turn, so the texts checked
                             // below hold only if the post takes the line during the call.
                             WinPostMsg(status, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
                         }
                     });
                     return true;
                 },
                 [&] { return widget<QListView>(dialog, 102)->model()->rowCount() == line_count; },
                 dismiss(dialog)});
    // Joined before the assertion, which may leave the function early: destroying a thread that is
    // still joinable ends the program.
    poster.join();
    QListView* list = widget<QListView>(dialog, 102);
    ASSERT_EQ(list->model()->rowCount(), line_count);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("line 0"));
    EXPECT_EQ(list->model()->index(line_count - 1, 0).data().toString(),
              QStringLiteral("line 19999"));
}

// Each change is made after the rows were shown once, so a view that only appended would show
// stale rows.
TEST_F(ListSyncTest, RowsEqualItemsAfterEveryKindOfChange) {
    // From a, b, c the cases lead to a b c d, then z a b c, a y c, b c, and finally new alone,
    // since indexes count from 0 and each case starts afresh.
    struct Case {
        const char* name;
        std::function<void(HWND)> change;
    } cases[] = {
        {"append",
         [](HWND l) { WinSendMsg(l, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("d")); }},
        {"insert first",
         [](HWND l) { WinSendMsg(l, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("z")); }},
        {"replace", [](HWND l) { WinSendMsg(l, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP("y")); }},
        {"delete", [](HWND l) { WinSendMsg(l, LM_DELETEITEM, MPFROMSHORT(0), MPVOID); }},
        {"delete all and refill",
         [](HWND l) {
             WinSendMsg(l, LM_DELETEALL, MPVOID, MPVOID);
             WinSendMsg(l, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("new"));
         }},
    };
    for (const Case& c : cases) {
        const HWND dialog = load(1);
        const HWND list = WinWindowFromID(dialog, 150);
        for (const char* text : {"a", "b", "c"}) {
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
        }
        // Waiting for three rows makes the widget take up the first items before the change, so
        // the change has to reach rows already there.
        run(dialog, {[&] { return rows_of(widget<QListView>(dialog, 150)).size() == 3; },
                     in_model([&] { c.change(list); }),
                     [&] {
                         EXPECT_EQ(rows_of(widget<QListView>(dialog, 150)), list_box_lines(list))
                             << c.name;
                         // A failed EXPECT doesn't stop the step, so the dialog is still dismissed
                         // and the remaining cases run.
                         return true;
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
    }
}

// The long list reaches past what a 16-bit index can address.
TEST_F(ListSyncTest, SelectionAndTopIndexSetByTheProgramAreShown) {
    struct Case {
        LONG items;
        LONG selected;
        LONG top;
    } cases[] = {{500, 7, 400}, {40000, 39000, 35000}};
    for (const Case& c : cases) {
        const HWND dialog = load(1);
        const HWND list = WinWindowFromID(dialog, 102);
        char line[16];
        for (LONG i = 0; i < c.items; ++i) {
            std::snprintf(line, sizeof line, "%d", i);
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
        }
        run(dialog,
            {in_model([&] {
                 WinSendMsg(list, LM_SELECTITEM, MPFROMLISTINDEX(c.selected), MPFROMSHORT(TRUE));
                 // In the first case the selected item 7 lies far above top item 400, so showing
                 // the selection must not scroll the list back to it.
                 WinSendMsg(list, LM_SETTOPINDEX, MPFROMLISTINDEX(c.top), MPVOID);
             }),
             [&] {
                 QListView* view_list = widget<QListView>(dialog, 102);
                 EXPECT_EQ(view_list->model()->rowCount(), c.items) << "rows shown";
                 const QModelIndexList selected = view_list->selectionModel()->selectedRows();
                 EXPECT_EQ(selected.size(), 1);
                 // With nothing selected, value(0) gives an invalid index whose row is -1, so the
                 // check fails without reading past the end.
                 EXPECT_EQ(selected.value(0).row(), c.selected);
                 // The point lies just inside the viewport's top left corner, so this finds the
                 // row actually drawn first.
                 EXPECT_EQ(view_list->indexAt(QPoint(2, 2)).row(), c.top)
                     << "item " << c.top << " is shown first";
                 return true;
             },
             dismiss(dialog)});
        WinDestroyWindow(dialog);
    }
}

}  // namespace
}  // namespace qt_test
