// SPDX-License-Identifier: MIT
// The resizable main window: its lists take the extra room while the other controls keep their
// distance to the nearest edge, its size comes back at the next start from the view's state
// file, and the other dialogs stay at their template's size without minimise or maximise buttons.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/qt/window_state.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

using ResizeTest = QtViewTest;

constexpr int wider_by = 200;
constexpr int taller = 150;

struct Moved {
    USHORT id;
    int dx, dy;    // how far the control moves
    int dcx, dcy;  // how much it grows
    const char* what;
};

TEST_F(ResizeTest, ListsGrowAndOtherControlsKeepTheirNearestEdge) {
    const HWND dialog = load(1);
    std::map<USHORT, QRect> before;
    const Moved cases[] = {
        {150, 0, 0, wider_by, taller / 2, "error list: wider, half the extra height"},
        {102, 0, taller / 2, wider_by, taller - taller / 2, "status list: below it, the rest"},
        {140, 0, taller / 2, 0, 0, "its label stays just above the status list"},
        {151, 0, 0, 0, 0, "the error list's label stays at the top"},
        {120, 0, 0, 0, 0, "the extension box stays at the top left"},
        {103, wider_by, 0, 0, 0, "Start stays at the top right"},
        {110, wider_by, 0, 0, 0, "Options is nearer the top"},
        {119, wider_by, taller, 0, 0, "Help is nearer the bottom"},
        {101, wider_by, taller, 0, 0, "the drive list stays at the bottom right"},
    };
    run(dialog, {[&] {
                     qtview::FrameWidget* frame = view->frame_widget(dialog);
                     if (!frame->isVisible()) {
                         return false;
                     }
                     EXPECT_TRUE(frame->resizable());
                     EXPECT_TRUE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
                     for (const Moved& c : cases) {
                         before[c.id] = view->widget_of(WinWindowFromID(dialog, c.id))->geometry();
                     }
                     frame->resize(frame->size() + QSize(wider_by, taller));
                     return true;
                 },
                 [&] {
                     for (const Moved& c : cases) {
                         const QRect was = before[c.id];
                         const QRect want(was.x() + c.dx, was.y() + c.dy, was.width() + c.dcx,
                                          was.height() + c.dcy);
                         EXPECT_EQ(view->widget_of(WinWindowFromID(dialog, c.id))->geometry(), want)
                             << c.what;
                     }
                     return true;
                 },
                 dismiss(dialog)});
}

TEST_F(ResizeTest, SizeAndPlaceComeBackFromTheStateFile) {
    QSize grown;
    HWND dialog = load(1);
    run(dialog, {[&] {
                     qtview::FrameWidget* frame = view->frame_widget(dialog);
                     if (!frame->isVisible()) {
                         return false;
                     }
                     grown = frame->size() + QSize(120, 80);
                     frame->resize(grown);
                     return true;
                 },
                 dismiss(dialog)});
    WinDestroyWindow(dialog);
    ASSERT_TRUE(QFile::exists(qtview::window_state_file()));
    EXPECT_TRUE(qtview::window_state_file().startsWith(QString::fromStdString(state_home.path())))
        << "the view's own state directory, not the profile's";

    dialog = load(1);
    QSize reopened;
    run(dialog, {[&] {
                     reopened = view->frame_widget(dialog)->size();
                     return view->frame_widget(dialog)->isVisible();
                 },
                 dismiss(dialog)});
    EXPECT_EQ(reopened, grown);
}

TEST_F(ResizeTest, DamagedStateFileGivesTheFirstOpenSize) {
    const QString file = qtview::window_state_file();
    const auto open_size = [this] {
        const HWND dialog = load(1);
        QSize size;
        run(dialog, {[&] {
                         size = view->frame_widget(dialog)->size();
                         return view->frame_widget(dialog)->isVisible();
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
        return size;
    };
    std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(
        "[MainWindow]\ngeometry=@ByteArray(\\x1d\\xd9\\xd0\\xcb\\0\\x3\\0\\0garbage)\n\x01\xff");
    out.close();
    const QSize with_damaged_file = open_size();
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(with_damaged_file, open_size()) << "as if there were no state file";
}

TEST_F(ResizeTest, StateFileThatIsALinkIsNeverWrittenThrough) {
    const std::filesystem::path file = qtview::window_state_file().toStdString();
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path victim = file.parent_path() / "victim";
    std::ofstream(victim) << "the victim's own bytes";
    std::filesystem::create_symlink(victim, file);
    QWidget window;
    window.resize(300, 200);
    EXPECT_FALSE(qtview::save_window_geometry(QStringLiteral("MainWindow"), window));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "the victim's own bytes");
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST_F(ResizeTest, DialogsKeepTheirSizeAndShowNoMinimizeOrMaximizeButton) {
    const HWND dialog = load(100);
    run(dialog, {[&] {
                     qtview::FrameWidget* frame = view->frame_widget(dialog);
                     EXPECT_FALSE(frame->resizable());
                     EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
                     EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
                     EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
                     return true;
                 },
                 dismiss(dialog)});
}

}  // namespace
}  // namespace qt_test
