// SPDX-License-Identifier: MIT
// The program in the Qt window, driven through its real widgets: Start scans a drive and the
// scan's lines show in the status list; Help shows the help window; Exit's question answered No
// keeps the window and Yes ends the program; the Options dialog's check boxes change the settings
// on OK (which Exit then offers to save) and not on Esc.
#include "program_fixture.h"
#include "tests/support/case_name.h"

namespace qt_test {
namespace {

using ProgramDialogsTest = ProgramTest;

TEST_F(ProgramDialogsTest, StartButtonScansTheDriveAndTheStatusListShowsItsLines) {
    prepare_scan_of_drive_c();
    QStringList status;
    QStringList errors;
    bool cancel_enabled = true;
    const int code = run_program_with(
        {shown(0), click(0, start_button_id), scan_ended(),
         [&] {
             status = rows(main_window(), status_list_id);
             errors = rows(main_window(), error_list_id);
             cancel_enabled = widget<QPushButton>(main_window(), cancel_button_id)->isEnabled();
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    ASSERT_EQ(status.size(), 7) << status.join('\n').toStdString();
    EXPECT_EQ(status[0], QStringLiteral("A new B+Tree was created"));
    EXPECT_TRUE(status[1].startsWith(QStringLiteral("Scan started at ")))
        << status[1].toStdString();
    EXPECT_EQ(status[2], QStringLiteral("Thread started for *.EXE"));
    EXPECT_EQ(status[3], QStringLiteral("CRC entry created for C:\\A.EXE "));
    EXPECT_EQ(status[4], QStringLiteral("CRC entry created for C:\\sub\\B.EXE "));
    EXPECT_EQ(status[5], QStringLiteral("Finished thread for *.EXE - 2 files scanned"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_FALSE(cancel_enabled) << "the button shows the end of the scan";
}

TEST_F(ProgramDialogsTest, ExitQuestionAnsweredNoKeepsTheWindowAndYesEndsTheProgram) {
    bool open_after_no = false;
    const int code = run_program_with(
        {shown(0), click(0, exit_button_id), answer_box("Exiting Fileward", by_key(Qt::Key_Escape)),
         shown(0),
         [&] {
             open_after_no = !winmodel::state_of<winmodel::FrameState>(main_window())->dismissed &&
                             frame(main_window())->isVisible();
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_key(Qt::Key_Return))});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(open_after_no);
    EXPECT_EQ(boxes, (Lines{"Exiting Fileward", "Exiting Fileward"}));
}

TEST_F(ProgramDialogsTest, HelpButtonShowsTheProgramsHelpWindow) {
    QString title;
    QString panel;
    const int code = run_program_with(
        {shown(0), click(0, help_button_id),
         [&] {
             const qtview::HelpWindow* help = view->help_window(help_instance);
             if (help == nullptr || !help->isVisible()) {
                 return false;
             }
             title = help->windowTitle();
             panel = help->panel_title();
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(title, QStringLiteral("FILEWARD Help"));
    EXPECT_EQ(panel, QStringLiteral("The Fileward window")) << "the extended help of the window";
}

// The Options dialog ended with the OK button or with Esc, after a mouse click on one check box
// and the space bar on another.
struct OptionsCase {
    const char* name;
    bool ok_button;      // else Esc
    USHORT options_set;  // replace and report afterwards, 1 each
    Lines boxes;         // what Exit then asks
    const char* saved;   // the profile's Replace and Report after Exit
};

void PrintTo(const OptionsCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionsDialogTest : public ProgramTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(OptionsDialogTest, CheckedBoxesChangeTheSettingsOnlyOnOk) {
    const OptionsCase& c = GetParam();
    USHORT replace = 2;
    USHORT report = 2;
    USHORT changed = 2;
    std::vector<Step> steps{
        shown(0),
        click(0, options_button_id),
        shown(1),
        [&] {
            QTest::mouseClick(widget<QCheckBox>(dialog_at(1), replace_check_id), Qt::LeftButton);
            QCheckBox* report_box = widget<QCheckBox>(dialog_at(1), report_check_id);
            report_box->setFocus();
            QTest::keyClick(report_box, Qt::Key_Space);
            return true;
        },
        [&] {
            c.ok_button ? QTest::mouseClick(widget<QPushButton>(dialog_at(1), options_ok_id),
                                            Qt::LeftButton)
                        : QTest::keyClick(frame(dialog_at(1)), Qt::Key_Escape);
            return true;
        },
        shown(0),
        [&] {
            replace = settings.replace;
            report = settings.report;
            changed = settings_changed;
            return true;
        },
        click(0, exit_button_id)};
    for (const std::string& caption : c.boxes) {
        steps.push_back(answer_box(caption.c_str(), by_click(QMessageBox::Yes)));
    }
    const int code = run_program_with(std::move(steps));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(replace, c.options_set);
    EXPECT_EQ(report, c.options_set);
    EXPECT_EQ(changed, c.options_set) << "OK is a change Exit offers to save";
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(stored("Replace"), c.saved);
    EXPECT_EQ(stored("Report"), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    EndedBy, OptionsDialogTest,
    ::testing::Values(OptionsCase{"OkButton", true, 1, {"Save Changes", "Exiting Fileward"}, "1"},
                      OptionsCase{"Escape", false, 0, {"Exiting Fileward"}, "(missing)"}),
    CaseName());

}  // namespace
}  // namespace qt_test
