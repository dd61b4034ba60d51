// SPDX-License-Identifier: MIT
// How the lists look: the error list keeps its red on white under a light palette and follows a
// dark palette with a red that can be read on it; every list's frame is drawn whole on all four
// sides at the scale the suite runs at (the suite runs again at QT_SCALE_FACTOR 1.25, 1.5 and 2).
#include <QImage>
#include <QListView>
#include <QPalette>
#include <QStyle>

#include "platform/qt/colour_contrast.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

using LooksTest = QtViewTest;

// Sets the colours on item 150 as 0xRRGGBB longs: 0xC80000 is red 200, green 0, blue 0, the
// QColor(200, 0, 0) that the light case expects back. The window must already be loaded, because
// the item is looked up in it.
void paint_error_list_red(HWND dialog) {
    const auto set_colour = [&](ULONG id, ULONG rgb) {
        WinSetPresParam(WinWindowFromID(dialog, 150), id, sizeof rgb, &rgb);
    };
    set_colour(PP_FOREGROUNDCOLOR, 0xC80000);
    set_colour(PP_BACKGROUNDCOLOR, 0xFFFFFF);
    set_colour(PP_HILITEBACKGROUNDCOLOR, 0xC80000);
}

QPalette dark_palette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(50, 50, 55));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(40, 90, 160));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

TEST_F(LooksTest, ErrorListIsRedOnWhiteInALightPaletteAndReadableRedInADarkOne) {
    const QPalette light = QApplication::palette();
    struct Case {
        const char* name;
        QPalette palette;
    } cases[] = {{"light", light}, {"dark", dark_palette()}};
    for (const Case& c : cases) {
        // The application palette is shared by the whole process, so each case sets its own before
        // loading a fresh dialog, and the last line of the test puts the first one back.
        QApplication::setPalette(c.palette);
        const HWND dialog = load(1);
        paint_error_list_red(dialog);
        QPalette shown;
        run(dialog, {[&] {
                         // The palette is copied out while the dialog is still up; the checks
                         // below then run on the copy after the dialog has been destroyed.
                         shown = widget<QListView>(dialog, 150)->palette();
                         return true;
                     },
                     dismiss(dialog)});
        WinDestroyWindow(dialog);
        const QColor text = shown.color(QPalette::Text);
        const QColor base = shown.color(QPalette::Base);
        // Only the light case fixes exact colours. The dark case pins the background to the
        // palette's Base and tests the text by contrast and hue, so the shade of red may change
        // freely within those bounds.
        if (std::string(c.name) == "light") {
            EXPECT_EQ(text, QColor(200, 0, 0));
            EXPECT_EQ(base, QColor(255, 255, 255));
        } else {
            EXPECT_EQ(base, c.palette.color(QPalette::Base)) << "the dark palette's background";
            // A ratio of 4.5 to 1 is the WCAG AA minimum for normal text.
            EXPECT_GE(qtview::contrast_ratio(text, base), 4.5) << text.name().toStdString();
            // Contrast alone would let white through. Red must be more than twice the stronger of
            // the other two channels: (255, 120, 120) passes as 255 > 240, (255, 130, 130) does
            // not as 255 < 260.
            EXPECT_GT(text.red(), 2 * std::max(text.green(), text.blue()))
                << "still red: " << text.name().toStdString();
        }
        EXPECT_GE(qtview::contrast_ratio(shown.color(QPalette::HighlightedText),
                                         shown.color(QPalette::Highlight)),
                  4.5)
            << c.name << ": a selected line is readable";
    }
    QApplication::setPalette(light);
}

TEST_F(LooksTest, ErrorListFollowsAThemeChangedWhileTheWindowIsOpen) {
    const QPalette light = QApplication::palette();
    const QPalette dark = dark_palette();
    const HWND dialog = load(1);
    paint_error_list_red(dialog);
    QPalette shown;
    run(dialog, {[&] {
                     // The palette changes in a step of its own, with the list already coloured;
                     // the next step stays false until the list's Base is the dark one, so the
                     // final checks read the palette after the change.
                     QApplication::setPalette(dark);
                     return true;
                 },
                 [&] {
                     shown = widget<QListView>(dialog, 150)->palette();
                     return shown.color(QPalette::Base) == dark.color(QPalette::Base);
                 },
                 dismiss(dialog)});
    QApplication::setPalette(light);
    EXPECT_EQ(shown.color(QPalette::Base), dark.color(QPalette::Base));
    EXPECT_GE(qtview::contrast_ratio(shown.color(QPalette::Text), shown.color(QPalette::Base)),
              4.5);
}

// A side of a grabbed frame is whole when one of its two outermost lines of device pixels is
// nearly all drawn in something darker than the list's white.
bool side_is_whole(const QImage& image, bool vertical, bool far_side) {
    // Length runs along the side and depth across it. For the right side of a 100 by 60 image they
    // are 60 and 100, and the two lines tried are x = 99 and x = 98.
    const int length = vertical ? image.height() : image.width();
    const int depth = vertical ? image.width() : image.height();
    for (int ring = 0; ring < 2; ++ring) {
        const int at = far_side ? depth - 1 - ring : ring;
        int light = 0;
        // Two pixels are left out at each end, where the neighbouring sides' own two lines cross
        // this one and would count as drawn even if this side were missing.
        for (int i = 2; i < length - 2; ++i) {
            const QColor pixel = vertical ? image.pixelColor(at, i) : image.pixelColor(i, at);
            if (pixel.lightness() > 245) {
                ++light;
            }
        }
        // Fewer than one pixel in twenty may be light. With a length of 200, 9 light pixels pass
        // (180 < 200) and 10 fail (200 is not below 200).
        if (light * 20 < length) {
            return true;
        }
    }
    return false;
}

TEST_F(LooksTest, ListFramesAreWholeOnEverySide) {
    const HWND dialog = load(1);
    run(dialog, {[&] {
                     for (USHORT id : {101, 102, 150}) {
                         QListView* list = widget<QListView>(dialog, id);
                         if (!list->isVisible()) {
                             return false;
                         }
                         // The grab is in device pixels: a list 200 wide at scale 1.5 gives an
                         // image 300 wide, so a frame line lost to rounding shows up here.
                         const QImage image = list->grab().toImage();
                         const char* sides[] = {"left", "right", "top", "bottom"};
                         for (int side = 0; side < 4; ++side) {
                             // The index encodes the side: below 2 is vertical, odd is the far
                             // one. So 0 is left, 1 right, 2 top and 3 bottom, in the order of the
                             // names above.
                             EXPECT_TRUE(side_is_whole(image, side < 2, side % 2 == 1))
                                 << "list " << id << ", " << sides[side] << " side, scale "
                                 << list->devicePixelRatioF();
                         }
                     }
                     return true;
                 },
                 dismiss(dialog)});
}

}  // namespace
}  // namespace qt_test
