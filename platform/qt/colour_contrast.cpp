// SPDX-License-Identifier: MIT
// Colour contrast (see colour_contrast.h).
//
// Threads: any thread.
#include "platform/qt/colour_contrast.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qtview {
namespace {

// Measures how well two colours can be told apart and shifts text colours until they can be read.
// linear undoes the sRGB curve for one channel between 0 and 1, relative_luminance weighs the
// three channels, and contrast_ratio compares two such sums; readable_on steps a colour until that
// ratio suffices, and with_readable_text applies it to palette pairs. No state is kept between
// calls.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    // Taking the larger over the smaller makes the argument order irrelevant. White and black give
    // 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool is_dark(const QPalette& palette) {
    return relative_luminance(palette.color(QPalette::Base)) < 0.2;
}

QColor readable_on(const QColor& colour, const QColor& background, double ratio) {
    // Near 0.18 white and black contrast equally with the background: (L + 0.05) squared equals
    // 1.05 * 0.05 at L of about 0.179. Below that, lightening has more room.
    const bool lighten = relative_luminance(background) < 0.18;
    QColor shown = colour.toHsl();
    // Lightness in steps of 1/255: at most 255 steps to white or black.
    for (int step = 0; step < 256 && contrast_ratio(shown, background) < ratio; ++step) {
        const float lightness = shown.lightnessF();
        const float next = lighten ? std::min(1.0F, lightness + 1.0F / 255)
                                   : std::max(0.0F, lightness - 1.0F / 255);
        shown.setHslF(shown.hslHueF(), shown.hslSaturationF(), next, shown.alphaF());
    }
    return shown.toRgb();
}

QPalette with_readable_text(QPalette palette) {
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& [text, background] : pairs) {
            const QColor colour = palette.color(group, text);
            const QColor behind = palette.color(group, background);
            // Pairs that already read well keep the theme's exact colour. palette is a by-value
            // copy, so the caller's own is not altered.
            if (contrast_ratio(colour, behind) < readable_ratio) {
                palette.setColor(group, text, readable_on(colour, behind, readable_ratio));
            }
        }
    }
    return palette;
}

}  // namespace qtview
