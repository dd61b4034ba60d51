// SPDX-License-Identifier: MIT
// The tips the program gives list lines: a line with a tip shows it as its tooltip, under the
// whole text when the line is cut, and the model gives it as the row's tooltip; a line without
// one shows nothing while it is whole.
#include <QListView>

#include "qt_fixture.h"
#include "tooltip_at.h"

namespace qt_test {
namespace {

using ListTipsTest = QtViewTest;

const std::string long_line =
    "ERROR: the content of this file has changed C:\\a\\rather\\long\\path\\"
    "of\\directories\\that\\does\\not\\fit\\the\\list\\at\\all\\WWWW.EXE";
const std::string tip = "coreutils 9.1-1, DOES NOT MATCH the package";

TEST_F(ListTipsTest, ALineWithATipShowsItAsItsTooltip) {
    const HWND dialog = load(1);
    const USHORT error_list = 150;
    for (const std::string& line : {std::string("ERROR: short"), long_line}) {
        WinSendDlgItemMsg(dialog, error_list, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                          MPFROMP(line.c_str()));
        WinSendDlgItemMsg(dialog, error_list, LM_SETITEMTIP, MPFROMSHORT(LIT_END),
                          MPFROMP(tip.c_str()));
    }
    WinSendDlgItemMsg(dialog, error_list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("no tip"));
    run(dialog,
        {[&] {
             QListView* list = widget<QListView>(dialog, error_list);
             if (!list->isVisible()) {
                 return false;
             }
             EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                       QString::fromStdString(tip));
             EXPECT_EQ(list->model()->index(0, 0).data(Qt::DisplayRole).toString(), "ERROR: short")
                 << "the line's text stays as it is";
             EXPECT_EQ(tooltip_at(list, 0).toStdString(), tip) << "a whole line";
             EXPECT_EQ(tooltip_at(list, 1).toStdString(), long_line + "\n" + tip) << "a cut line";
             EXPECT_NE(tooltip_at(list, 2).toStdString(), "no tip");
             EXPECT_FALSE(list->model()->index(2, 0).data(Qt::ToolTipRole).isValid());
             return true;
         },
         dismiss(dialog)});
}

}  // namespace
}  // namespace qt_test
