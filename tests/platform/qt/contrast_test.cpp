// SPDX-License-Identifier: MIT
// The status text is readable under every style and palette: the status bar's summary and the
// status list keep a contrast of 4.5:1 or more to their backgrounds in the active window and in
// a window in the background, where some styles (Adwaita) grey their text to about 3:1.
#include <QLabel>
#include <QListView>
#include <QPalette>

#include "platform/qt/colour_contrast.h"
#include "style_fixture.h"

namespace qt_test {
namespace {

class ContrastTest : public StyledViewTest {
  protected:
    // Checks the status texts of the main window under the application's palette as it is.
    void check_status_texts(const char* palette_name) {
        const HWND dialog = load(1);
        run(dialog, {[&] {
                         qtview::FrameWidget* frame = view->frame_widget(dialog);
                         const QPalette bar = frame->progress_label()->palette();
                         const QPalette list = widget<QListView>(dialog, 102)->palette();
                         for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                             const char* which = group == QPalette::Active ? "active" : "inactive";
                             EXPECT_GE(
                                 qtview::contrast_ratio(bar.color(group, QPalette::WindowText),
                                                        bar.color(group, QPalette::Window)),
                                 4.5)
                                 << GetParam() << ", " << palette_name << ", " << which
                                 << " window: the status bar";
                             EXPECT_GE(qtview::contrast_ratio(list.color(group, QPalette::Text),
                                                              list.color(group, QPalette::Base)),
                                       4.5)
                                 << GetParam() << ", " << palette_name << ", " << which
                                 << " window: the status list";
                         }
                         return true;
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
    }
};

// A dark palette whose window in the background greys its text as far as Adwaita's does.
QPalette dark_with_grey_background_text() {
    QPalette dark;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(53, 53, 53));
        dark.setColor(group, QPalette::Base, QColor(45, 45, 45));
        dark.setColor(group, QPalette::Button, QColor(53, 53, 53));
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Active, role, QColor(238, 238, 236));
        dark.setColor(QPalette::Inactive, role, QColor(110, 110, 110));
    }
    return dark;
}

TEST_P(ContrastTest, StatusTextIsReadableInTheStylesPaletteAndInADarkOne) {
    check_status_texts("the style's palette");
    const QPalette style_palette = QApplication::palette();
    QApplication::setPalette(dark_with_grey_background_text());
    check_status_texts("a dark palette");
    QApplication::setPalette(style_palette);
}

INSTANTIATE_TEST_SUITE_P(Styles, ContrastTest, ::testing::ValuesIn(style_names), style_case_name);

}  // namespace
}  // namespace qt_test
