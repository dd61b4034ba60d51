// The drive list names each drive's directory: the item's tooltip and accessible description
// come from the drive map, so "[-D-]" says which directory D: is.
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
    QStringList descriptions;
    const int code = run_program_with(
        {shown(0),
         [&] {
             const QAbstractItemModel* model =
                 widget<QListView>(main_window(), drive_list_id)->model();
             for (int row = 0; row < model->rowCount(); ++row) {
                 const QModelIndex index = model->index(row, 0);
                 items << index.data().toString();
                 tips << index.data(Qt::ToolTipRole).toString();
                 descriptions << index.data(Qt::AccessibleDescriptionRole).toString();
             }
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(items, (QStringList{"[-C-]", "[-D-]"}));
    const QStringList want{QString::fromStdString("Drive C: is " + env.tree().file("c")),
                           QString::fromStdString("Drive D: is " + d)};
    EXPECT_EQ(tips, want);
    EXPECT_EQ(descriptions, want);
}

}  // namespace
}  // namespace qt_test
