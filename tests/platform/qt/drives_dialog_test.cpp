// SPDX-License-Identifier: MIT
// The Drives dialog in the Qt window: the first run opens it at once over the main window, every
// control is named for a screen reader, a ready choice with OK writes drives.ini; the system
// menu's item opens it later, and Choose... opens the Qt folder chooser whose folder goes into
// the Directory field.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

#include "program_fixture.h"

namespace qt_test {
namespace {

class DrivesDialogTest : public ProgramTest {
  protected:
    std::string drives_ini() const { return env.config_directory() + "/drives.ini"; }
    // The accessible name of the Drives dialog's control id.
    QString name_of(USHORT id) const {
        QWidget* control = view->widget_of(WinWindowFromID(dialog_at(1), id));
        QAccessibleInterface* accessible =
            control != nullptr ? QAccessible::queryAccessibleInterface(control) : nullptr;
        return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
    }
    Step drives_shown() {
        return [this] {
            return shown(1)() && winmodel::find_window(dialog_at(1))->id == drives_dialog_id;
        };
    }
    Step exit_program(bool save) {
        return [this, save, asked = false]() mutable {
            if (!asked) {
                asked = click(0, exit_button_id)();
                return false;
            }
            QMessageBox* box = view->newest_message_box();
            if (box == nullptr || !box->isVisible()) {
                return false;
            }
            const bool last = box->windowTitle() == QStringLiteral("Exiting Fileward");
            QTest::mouseClick(box->button(last || save ? QMessageBox::Yes : QMessageBox::No),
                              Qt::LeftButton);
            return last;
        };
    }
};

TEST_F(DrivesDialogTest, FirstRunShowsItWithEveryControlNamedAndOkSavesTheChoice) {
    std::filesystem::remove(drives_ini());
    drive_map_reload();
    std::map<USHORT, QString> names;
    QString letter_name;
    bool focus_after_tab = false;  // a widget has the focus after Tab
    QString after_tab;             // its accessible name
    const USHORT ids[] = {drives_list_id,     drive_letter_id, drive_directory_id,
                          drive_choose_id,    drive_add_id,    drive_remove_id,
                          system_programs_id, own_programs_id, whole_file_system_id,
                          drives_ok_id,       DID_CANCEL,      drives_help_id};
    const int code = run_program_with(
        {drives_shown(),
         [&] {
             for (const USHORT id : ids) {
                 names[id] = name_of(id);
             }
             letter_name = widget<QComboBox>(dialog_at(1), drive_letter_id)->accessibleName();
             QListView* list = widget<QListView>(dialog_at(1), drives_list_id);
             list->setFocus();
             QTest::keyClick(list, Qt::Key_Tab);
             return true;
         },
         [&] {
             // Tab leaves the list of drives for the next control. Its name is read while the
             // dialog is there: the widget goes with it.
             const QWidget* focus = QApplication::focusWidget();
             focus_after_tab = focus != nullptr;
             after_tab = focus != nullptr ? focus->accessibleName() : QString();
             return true;
         },
         click(1, whole_file_system_id), click(1, drives_ok_id), shown(0), exit_program(false)});
    EXPECT_EQ(code, 0);
    for (const USHORT id : ids) {
        EXPECT_FALSE(names[id].isEmpty()) << "control " << id;
    }
    EXPECT_EQ(names[drives_list_id], QStringLiteral("Drives"));
    // A combo box is read by its label, its value apart.
    EXPECT_EQ(names[drive_letter_id], QStringLiteral("Drive"));
    EXPECT_EQ(letter_name, QStringLiteral("Drive"));
    EXPECT_EQ(names[drive_directory_id], QStringLiteral("Directory"));
    EXPECT_EQ(names[system_programs_id], QStringLiteral("This system's programs"));
    EXPECT_EQ(read_text(drives_ini()), "[Drives]\nC=/\n");
    EXPECT_TRUE(focus_after_tab);
    EXPECT_EQ(after_tab, QStringLiteral("This system's programs"));
}

TEST_F(DrivesDialogTest, SystemMenuOpensItAndTheFolderChooserFillsTheDirectory) {
    const std::string d = env.tree().file("d");
    std::filesystem::create_directories(d);
    QStringList items;
    QStringList after;
    const int code =
        run_program_with({shown(0),
                          [&] {
                              QMenu* menu = frame(main_window())->system_menu();
                              emit menu->aboutToShow();
                              for (QAction* action : menu->actions()) {
                                  items << action->text();
                                  if (action->text() == QStringLiteral("&Drives...")) {
                                      action->trigger();
                                  }
                              }
                              return true;
                          },
                          drives_shown(), click(1, drive_add_id), click(1, drive_choose_id),
                          [&] {
                              auto* chooser = frame(dialog_at(1))->findChild<QFileDialog*>();
                              if (chooser == nullptr || !chooser->isVisible()) {
                                  return false;
                              }
                              // As a person's choice ends it: the chooser tells its folder.
                              emit chooser->fileSelected(QString::fromStdString(d));
                              chooser->close();
                              return true;
                          },
                          [&] {
                              return widget<QLineEdit>(dialog_at(1), drive_directory_id)->text() ==
                                     QString::fromStdString(d);
                          },
                          click(1, drives_ok_id), shown(0),
                          [&] {
                              after = rows(main_window(), drive_list_id);
                              return true;
                          },
                          exit_program(false)});
    EXPECT_EQ(code, 0);
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.mid(items.size() - 3),
              (QStringList{"A&bout...", "&Drives...", "Accept &package changes"}));
    EXPECT_EQ(after, (QStringList{"[-C-]", "[-D-]"}));
    EXPECT_EQ(read_text(drives_ini()), "[Drives]\nC=" + env.tree().file("c") + "\nD=" + d + "\n");
}

// Where a user looks for it on the drive list: a double-click on its empty area, Enter, and its
// context menu each open the dialog; a double-click on a drive does not.
enum class Way { double_click_below, enter, context_menu };

class DriveListWayTest : public DrivesDialogTest, public testing::WithParamInterface<Way> {};

TEST_P(DriveListWayTest, OpensTheDrivesDialog) {
    const Way way = GetParam();
    // Two drives, both selected: the double-click on C: toggles it off and on again.
    std::filesystem::create_directories(env.tree().file("d"));
    env.map_drives("C=" + env.tree().file("c") + "\nD=" + env.tree().file("d"));
    store("Drives", "CD");
    {
        bool opened_from_item = true;
        const auto list = [this] { return widget<QListView>(main_window(), drive_list_id); };
        const int code = run_program_with(
            {shown(0),
             [&] {
                 const QRect item = list()->visualRect(list()->model()->index(0, 0));
                 QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, item.center());
                 return true;
             },
             [&] {
                 opened_from_item = dialog_at(1) != 0;
                 const QPoint below(4, list()->viewport()->height() - 3);
                 switch (way) {
                     case Way::double_click_below:
                         QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, below);
                         break;
                     case Way::enter:
                         list()->setFocus();
                         QTest::keyClick(list(), Qt::Key_Return);
                         break;
                     case Way::context_menu: {
                         QContextMenuEvent event(QContextMenuEvent::Mouse, below,
                                                 list()->viewport()->mapToGlobal(below));
                         QCoreApplication::sendEvent(list()->viewport(), &event);
                         auto* menu = list()->findChild<QMenu*>();
                         if (menu == nullptr || menu->actions().size() != 1 ||
                             menu->actions()[0]->text() != QStringLiteral("&Drives...")) {
                             ADD_FAILURE() << "no Drives... item in the drive list's menu";
                             return true;
                         }
                         menu->actions()[0]->trigger();
                         menu->close();
                         break;
                     }
                 }
                 return true;
             },
             drives_shown(), click(1, DID_CANCEL), shown(0), exit_program(false)});
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(opened_from_item);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DriveListWayTest,
                         testing::Values(Way::double_click_below, Way::enter, Way::context_menu));

}  // namespace
}  // namespace qt_test
