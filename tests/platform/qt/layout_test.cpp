// SPDX-License-Identifier: MIT
// What the dialogs look like: controls placed from the templates (dialog units from the font,
// origin at the lower left), mnemonics, enabled and hidden states, the list styles, presentation
// colours and accessible names.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "qt_fixture.h"

namespace qt_test {
namespace {

using LayoutTest = QtViewTest;

// Pixels computed here from the font, independently of the view: a quarter of the average
// character width across, an eighth of the height down from the dialog's top.
struct Box {
    int left, top, width, height;
};
Box expected_box(LONG x, LONG y, LONG cx, LONG cy, LONG dialog_cy) {
    const QFontMetrics metrics(QApplication::font());
    const double ux = metrics.averageCharWidth() / 4.0;
    const double uy = metrics.height() / 8.0;
    const int left = qRound(x * ux);
    const int top = qRound((dialog_cy - y - cy) * uy);
    return {left, top, qRound((x + cx) * ux) - left, qRound((dialog_cy - y) * uy) - top};
}

TEST_F(LayoutTest, ControlsArePlacedFromTheLowerLeftInFontUnits) {
    struct Case {
        USHORT id;
        LONG x, y, cx, cy;
    } cases[] = {
        {101, 234, 4, 42, 48},    // drive list, at the bottom right
        {102, 4, 4, 220, 45},     // status list, at the bottom
        {103, 233, 109, 44, 12},  // Start, above Cancel
        {104, 233, 95, 44, 12},   // Cancel
        {151, 8, 95, 80, 8},      // "Error Messages"
    };
    const HWND dialog = load(1);
    // At the template's size: the first open gives the lists more room.
    run(dialog, {[&] {
                     qtview::FrameWidget* frame = view->frame_widget(dialog);
                     frame->resize(frame->minimumSize());
                     return frame->client()->size() == frame->client()->template_size();
                 },
                 [&] {
                     for (const Case& c : cases) {
                         const QRect got =
                             view->widget_of(WinWindowFromID(dialog, c.id))->geometry();
                         const Box want = expected_box(c.x, c.y, c.cx, c.cy, 135);
                         EXPECT_EQ(got, QRect(want.left, want.top, want.width, want.height))
                             << "control " << c.id;
                     }
                     return true;
                 },
                 dismiss(dialog)});
    EXPECT_LT(view->widget_of(WinWindowFromID(dialog, 103))->y(),
              view->widget_of(WinWindowFromID(dialog, 102))->y())
        << "Start is near the top, the status list at the bottom";
}

TEST_F(LayoutTest, FrameShowsTitleAndClientOfTemplateSize) {
    const HWND dialog = load(100);
    run(dialog, {[&] {
                     qtview::FrameWidget* frame = view->frame_widget(dialog);
                     EXPECT_TRUE(frame->isVisible());
                     EXPECT_EQ(frame->windowTitle(), QStringLiteral("Set Options"));
                     const Box want = expected_box(0, 0, 300, 121, 121);
                     EXPECT_EQ(frame->client()->size(), QSize(want.width, want.height));
                     EXPECT_FALSE(frame->windowIcon().isNull()) << "the program's icon";
                     return true;
                 },
                 dismiss(dialog)});
}

TEST_F(LayoutTest, MnemonicsDisabledAndHiddenStatesFollowTheModel) {
    const HWND dialog = load(1);
    run(dialog, {[&] {
                     EXPECT_EQ(widget<QPushButton>(dialog, 103)->text(), QStringLiteral("&Start"));
                     EXPECT_EQ(widget<QPushButton>(dialog, 130)->text(), QStringLiteral("&Add/Del"))
                         << "the view's own mnemonic";
                     EXPECT_FALSE(widget<QPushButton>(dialog, 104)->isEnabled())
                         << "Cancel is disabled at creation";
                     return true;
                 },
                 in_model([&] {
                     WinEnableWindow(WinWindowFromID(dialog, 104), TRUE);
                     WinShowWindow(WinWindowFromID(dialog, 102), FALSE);
                 }),
                 [&] {
                     EXPECT_TRUE(widget<QPushButton>(dialog, 104)->isEnabled());
                     EXPECT_TRUE(widget<QListView>(dialog, 102)->isHidden());
                     return true;
                 },
                 dismiss(dialog)});
}

// The lists differ only by their styles: the drive list selects several items, the two message
// lists scroll sideways.
TEST_F(LayoutTest, ListStylesChooseSelectionModeAndHorizontalScrollBar) {
    struct Case {
        USHORT id;
        QAbstractItemView::SelectionMode mode;
        Qt::ScrollBarPolicy horizontal;
    } cases[] = {
        {101, QAbstractItemView::MultiSelection, Qt::ScrollBarAlwaysOff},
        {102, QAbstractItemView::ExtendedSelection, Qt::ScrollBarAsNeeded},
        {150, QAbstractItemView::ExtendedSelection, Qt::ScrollBarAsNeeded},
    };
    const HWND dialog = load(1);
    run(dialog, {[&] {
                     for (const Case& c : cases) {
                         QListView* list = widget<QListView>(dialog, c.id);
                         EXPECT_EQ(list->selectionMode(), c.mode) << "list " << c.id;
                         EXPECT_EQ(list->horizontalScrollBarPolicy(), c.horizontal)
                             << "list " << c.id;
                     }
                     return true;
                 },
                 dismiss(dialog)});
}

TEST_F(LayoutTest, PresentationColoursPaintTheErrorListRedOnWhite) {
    const HWND dialog = load(1);
    const auto set_colour = [&](ULONG id, ULONG rgb) {
        WinSetPresParam(WinWindowFromID(dialog, 150), id, sizeof rgb, &rgb);
    };
    set_colour(PP_FOREGROUNDCOLOR, 0xC80000);
    set_colour(PP_BACKGROUNDCOLOR, 0xFFFFFF);
    set_colour(PP_HILITEBACKGROUNDCOLOR, 0xC80000);
    run(dialog, {[&] {
                     const QPalette palette = widget<QListView>(dialog, 150)->palette();
                     EXPECT_EQ(palette.color(QPalette::Text), QColor(200, 0, 0));
                     EXPECT_EQ(palette.color(QPalette::Base), QColor(255, 255, 255));
                     EXPECT_EQ(palette.color(QPalette::Highlight), QColor(200, 0, 0));
                     EXPECT_NE(widget<QListView>(dialog, 102)->palette().color(QPalette::Text),
                               QColor(200, 0, 0))
                         << "only the error list is red";
                     return true;
                 },
                 dismiss(dialog)});
}

// Controls without a text of their own are named after their label, the static text just above
// or to the left of them, without its colon; the drive list, which has none, is "Drives".
TEST_F(LayoutTest, AccessibleNamesComeFromTextOrLabel) {
    struct Case {
        USHORT dialog;
        USHORT id;
        const char* name;
    } cases[] = {
        {1, 103, "Start"},
        {1, 119, "Help"},
        {1, 120, "Extension"},
        {1, 101, "Drives"},
        {1, 102, "Status Messages"},
        {1, 150, "Error Messages"},
        {100, 301, "Replace CRC value"},
        {100, 305, "Report Filename"},
        {100, 315, "Hours"},
        {100, 311, "Minutes"},
    };
    for (USHORT id : {1, 100}) {
        const HWND dialog = load(id);
        run(dialog, {[&] {
                         for (const Case& c : cases) {
                             if (c.dialog == id) {
                                 EXPECT_EQ(view->widget_of(WinWindowFromID(dialog, c.id))
                                               ->accessibleName()
                                               .toStdString(),
                                           c.name)
                                     << "control " << c.id;
                             }
                         }
                         return true;
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
    }
}

}  // namespace
}  // namespace qt_test
