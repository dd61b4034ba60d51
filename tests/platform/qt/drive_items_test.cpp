// SPDX-License-Identifier: MIT
// The drive list names each drive's directory: the item's tooltip and accessible name come from
// the drive map, so "[-D-]" is read as which directory D: is.
#include "program_fixture.h"

namespace qt_test {
namespace {

using DriveItemsTest = ProgramTest;

TEST_F(DriveItemsTest, EachDriveItemNamesItsDirectory) {
    const std::string d = env.tree().file("dir with spaces");
    std::filesystem::create_directories(d);
    env.map_drives("C=" + env.tree().file("c") + "\nD=" + d);
    QStringList items;
    QStringList tips;
    QStringList names;
    const int code = run_program_with(
        {shown(0),
         [&] {
             const QAbstractItemModel* model =
                 widget<QListView>(main_window(), drive_list_id)->model();
             for (int row = 0; row < model->rowCount(); ++row) {
                 const QModelIndex index = model->index(row, 0);
                 items << index.data().toString();
                 tips << index.data(Qt::ToolTipRole).toString();
                 names << index.data(Qt::AccessibleTextRole).toString();
             }
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(items, (QStringList{"[-C-]", "[-D-]"}));
    const QStringList want{QString::fromStdString("Drive C: " + env.tree().file("c")),
                           QString::fromStdString("Drive D: " + d)};
    EXPECT_EQ(tips, want);
    EXPECT_EQ(names, want);
}

}  // namespace
}  // namespace qt_test
