// SPDX-License-Identifier: MIT
// What an assistive technology reads of the main window through Qt's accessibility interfaces:
// the controls' names (the extension box by its label, not by its value) and the status bar's
// text. (The status bar's label names itself by its text, and setting a widget's accessible name
// is what tells an assistive technology of the change; the offscreen platform has no
// accessibility bridge, so the suite reads the names, not the events.)
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

#include "program_fixture.h"

namespace qt_test {
namespace {

using AccessibilityTest = ProgramTest;

QString accessible_text(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(which) : QStringLiteral("(no interface)");
}

TEST_F(AccessibilityTest, ControlsAreReadByTheirNamesAndTheExtensionBoxByItsLabel) {
    struct Case {
        USHORT id;
        const char* name;
    } cases[] = {
        {120, "Extension"},         {101, "Drives"},
        {102, "Status Messages"},   {150, "Error Messages"},
        {start_button_id, "Start"},
    };
    QString combo_value;
    QAccessible::Role combo_role = QAccessible::NoRole;
    const int code = run_program_with(
        {shown(0),
         [&] {
             for (const Case& c : cases) {
                 EXPECT_EQ(accessible_text(widget<QWidget>(main_window(), c.id), QAccessible::Name)
                               .toStdString(),
                           c.name)
                     << "control " << c.id;
             }
             auto* combo = widget<QComboBox>(main_window(), 120);
             combo_value = accessible_text(combo, QAccessible::Value);
             combo_role = QAccessible::queryAccessibleInterface(combo)->role();
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(combo_value.toStdString(), "EXE") << "the box's value is its entry";
    EXPECT_EQ(combo_role, QAccessible::ComboBox);
}

TEST_F(AccessibilityTest, StatusBarIsReadByItsText) {
    prepare_scan_of_drive_c();
    const QRegularExpression summary(QStringLiteral("^2 files checked, 2 new, .* s$"));
    QLabel* label = nullptr;
    QString name;
    const int code = run_program_with({shown(0), click(0, start_button_id), scan_ended(),
                                       [&] {
                                           label = frame(main_window())->progress_label();
                                           name = accessible_text(label, QAccessible::Name);
                                           return summary.match(label->text()).hasMatch();
                                       },
                                       click(0, exit_button_id),
                                       answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(summary.match(name).hasMatch()) << "read as: " << name.toStdString();
}

}  // namespace
}  // namespace qt_test
