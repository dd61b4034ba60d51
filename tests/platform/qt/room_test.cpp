// SPDX-License-Identifier: MIT
// Room on the screen: the first open of the main window (no state file) lets each list that
// grows show at least ten lines, as far as the screen's available area has room, and every
// dialog opens inside that area. The suite runs again on a 1920 x 1000 screen at
// QT_SCALE_FACTOR 1, 1.5 and 2.
#include <QGuiApplication>
#include <QListView>
#include <QScreen>

#include "platform/qt/screen_fit.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

using RoomTest = QtViewTest;

constexpr USHORT dialog_ids[] = {FILEWARD_DIALOG_IDS};

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window with the estimate of its frame the view places by, above and beside it. (The
// offscreen platform's own frame, two pixels wide, is added after the window is placed.)
QRect outer(const QWidget& window) {
    const QSize extra = qtview::frame_extra(window);
    const QRect own = window.geometry();
    return own.adjusted(-extra.width() / 2, -(extra.height() - extra.width() / 2),
                        extra.width() / 2, extra.width() / 2);
}

TEST_F(RoomTest, FirstOpenShowsTenLinesInEachGrowingListAsFarAsTheScreenAllows) {
    const HWND dialog = load(1);
    for (USHORT list : {102, 150}) {
        for (int i = 0; i < 30; ++i) {
            WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("a line"));
        }
    }
    QRect frame;
    int lines[2] = {0, 0};
    run(dialog, {[&] {
                     qtview::FrameWidget* widget = view->frame_widget(dialog);
                     if (!widget->isVisible()) {
                         return false;
                     }
                     frame = outer(*widget);
                     for (int i = 0; i < 2; ++i) {
                         auto* list = qobject_cast<QListView*>(
                             view->widget_of(WinWindowFromID(dialog, i == 0 ? 102 : 150)));
                         lines[i] = list->viewport()->height() / list->sizeHintForRow(0);
                     }
                     return true;
                 },
                 dismiss(dialog)});
    const QRect screen = available();
    EXPECT_TRUE(screen.contains(frame))
        << "screen " << screen.width() << "x" << screen.height() << ", window " << frame.width()
        << "x" << frame.height() << "+" << frame.x() << "+" << frame.y();
    // Short of ten lines only when the window takes the screen's whole height.
    const bool whole_height = frame.height() >= screen.height() - 1;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(lines[i] >= 10 || whole_height)
            << (i == 0 ? "status" : "error") << " list: " << lines[i] << " lines, window "
            << frame.height() << " of " << screen.height() << " pixels high";
    }
}

TEST_F(RoomTest, EveryDialogOpensInsideTheScreen) {
    for (USHORT id : dialog_ids) {
        const HWND dialog = load(id);
        // Placed low and right in the model, where a larger window would run off the screen.
        WinSetWindowPos(dialog, 0, 10000, 0, 0, 0, SWP_MOVE);
        QRect frame;
        run(dialog, {[&] {
                         qtview::FrameWidget* widget = view->frame_widget(dialog);
                         frame = outer(*widget);
                         return widget->isVisible();
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
        EXPECT_TRUE(available().contains(frame))
            << "dialog " << id << ": " << frame.width() << "x" << frame.height() << "+" << frame.x()
            << "+" << frame.y();
    }
}

}  // namespace
}  // namespace qt_test
