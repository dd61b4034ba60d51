// SPDX-License-Identifier: MIT
// The program's own lines in the window: after a scan, Copy path on a new entry's line puts the
// file's host path on the clipboard, through the drive map the program keeps.
#include <QClipboard>

#include "list_menu_steps.h"
#include "program_fixture.h"

namespace qt_test {
namespace {

using ProgramLinesTest = ProgramTest;

TEST_F(ProgramLinesTest, CopyPathGivesTheHostPathOfTheLinesFile) {
    prepare_scan_of_drive_c();
    const QString line = QStringLiteral("CRC entry created for C:\\sub\\B.EXE ");
    std::string copied;
    const int code = run_program_with(
        {shown(0), click(0, start_button_id), scan_ended(),
         [&] {
             QListView* list = widget<QListView>(main_window(), status_list_id);
             const int row = static_cast<int>(rows(main_window(), status_list_id).indexOf(line));
             if (row < 0) {
                 return false;
             }
             QApplication::clipboard()->clear();
             right_click(list, row);
             return true;
         },
         [] { return menu_items().size() > 2 && choose("Copy &path"); },
         [&] {
             copied = QApplication::clipboard()->text().toStdString();
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(copied, env.tree().file("c/sub/B.EXE"));
}

}  // namespace
}  // namespace qt_test
