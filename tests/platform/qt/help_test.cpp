// SPDX-License-Identifier: MIT
// Help: the extended help a dialog procedure asks for and the help of the control with the
// focus (F1) show their panel in the help window, titled with the instance's title; the window
// opens beside the dialog, lists every panel, wraps its text as paragraphs and closes with Esc.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <fstream>

#include "platform/window/help_api.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

// Each test gets its own help file in a temporary directory and a help instance made from it. The
// directory is removed together with the fixture, so nothing is left behind.
class HelpTest : public QtViewTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, before hab is used to create the help instance.
        QtViewTest::SetUp();
        ASSERT_TRUE(directory.isValid());
        library = directory.filePath("FILEWARD.HLP").toStdString();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the help instance is created from it. A ".panel" line gives the number
        // and title of a panel, and the lines up to the next one are its text.
        std::ofstream(library) << "Panels of the test\n"
                                  ".panel 501 Using Fileward\nThe main window.\n"
                                  ".panel 103 Start\nStarts a scan.\nIt walks every drive.\n"
                                  "- one thread per extension\n"
                                  ".panel 900 Not in a table\nAnything else.\n";
        // The path is passed as a pointer into the member string, which therefore stays valid for
        // the whole test and must not be changed after this.
        HELPINIT init{sizeof(HELPINIT), 0, nullptr,        1, 0, 0, 0, 0,
                      "FILEWARD Help",  0, library.c_str()};
        help = WinCreateHelpInstance(hab, &init);
        ASSERT_NE(help, 0u) << "return code " << init.ulReturnCode;
    }

    QTemporaryDir directory;
    std::string library;
    HWND help = 0;
};

// The main window's Help button asks for the extended help, as the program's procedure does.
TEST_F(HelpTest, HelpButtonAndF1ShowTheirPanelsInTheHelpWindow) {
    const HWND dialog = load(1);
    WinAssociateHelpInstance(help, dialog);
    // Only the Help button's request is handled here. For F1 the first parameter is 0, not 119, so
    // the reaction returns false and the default processing finds the panel of the focused
    // control.
    reaction() = [this](HWND, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_HELP && SHORT1FROMMP(mp1) == 119) {
            WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID);
            return true;
        }
        return false;
    };
    run(dialog, {activate(dialog),
                 [&] {
                     QTest::mouseClick(widget<QPushButton>(dialog, 119), Qt::LeftButton);
                     return true;
                 },
                 [&] { return view->help_window(help) != nullptr; },
                 [&] {
                     qtview::HelpWindow* window = view->help_window(help);
                     EXPECT_TRUE(window->isVisible());
                     EXPECT_EQ(window->windowTitle(), QStringLiteral("FILEWARD Help"));
                     EXPECT_EQ(window->panel_title(), QStringLiteral("Using Fileward"));
                     EXPECT_EQ(window->panel_text(), QStringLiteral("The main window."));
                     // F1 shows the help of the control with the focus, so the focus is put on
                     // Start and the dialog is made active again after the help window has opened.
                     widget<QPushButton>(dialog, 103)->setFocus();
                     view->frame_widget(dialog)->activateWindow();
                     return true;
                 },
                 activate(dialog),
                 [&] {
                     QTest::keyClick(widget<QPushButton>(dialog, 103), Qt::Key_F1);
                     return true;
                 },
                 [&] { return view->help_window(help)->panel_title() == QStringLiteral("Start"); },
                 dismiss(dialog)});
    // The two requests differ in the record: the button sends its own id with src 1, F1 sends 0
    // with src 3.
    EXPECT_EQ(recorded(), (Lines{"WM_HELP 119 src 1", "WM_HELP 0 src 3"}));
}

TEST_F(HelpTest, HelpWindowOpensBesideListsThePanelsAndClosesWithEscape) {
    const HWND dialog = load(1);
    WinAssociateHelpInstance(help, dialog);
    // The script fills these by reference and the checks follow after the run, so they have to
    // outlive it.
    QStringList contents;
    QString chosen;
    bool beside = false;
    bool closed = false;
    run(dialog,
        {[&] {
             // The step repeats until the frame is on the screen. The frame is then moved to the
             // corner, which leaves the help window room beside it.
             if (!view->frame_widget(dialog)->isVisible()) {
                 return false;
             }
             view->frame_widget(dialog)->move(0, 0);
             return true;
         },
         in_model([&] { WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID); }),
         [&] { return view->help_window(help) != nullptr; },
         [&] {
             qtview::HelpWindow* window = view->help_window(help);
             const QRect main = view->frame_widget(dialog)->frameGeometry();
             beside = !window->frameGeometry().intersects(main);
             // The iterator visits a parent before its children. Two spaces mark an entry that has
             // a parent, so one flat list shows both order and nesting.
             for (QTreeWidgetItemIterator it(window->contents()); *it != nullptr; ++it) {
                 contents << QString((*it)->parent() != nullptr ? "  " : "") + (*it)->text(0);
             }
             // The first child of the first entry is Start. Making it current changes the panel,
             // and panel_text() then gives the text of Start.
             window->contents()->setCurrentItem(window->contents()->topLevelItem(0)->child(0));
             chosen = window->panel_text();
             EXPECT_EQ(window->text_view()->lineWrapMode(), QTextEdit::WidgetWidth);
             QTest::keyClick(window->text_view(), Qt::Key_Escape);
             // keyClick delivers the key before it returns, so the window's state can be read at
             // once.
             closed = !window->isVisible();
             return true;
         },
         dismiss(dialog)});
    EXPECT_TRUE(beside) << "the help window does not cover the window";
    EXPECT_EQ(contents, (QStringList{"Using Fileward", "  Start", "Not in a table"}))
        << "the window's help with its controls' below it, then the rest";
    // The panel's first two lines in the file are joined by a space, while the line that begins
    // with "- " keeps its line break.
    EXPECT_EQ(chosen.toStdString(),
              "Starts a scan. It walks every drive.\n- one thread per extension")
        << "lines joined into a paragraph, a list item on its own line";
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace qt_test
