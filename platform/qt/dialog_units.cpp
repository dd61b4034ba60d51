// SPDX-License-Identifier: MIT
// Dialog units to pixels (see dialog_units.h).
//
// Threads: main thread only.
#include "platform/qt/dialog_units.h"

#include <QFontMetrics>
#include <algorithm>

namespace qtview {
namespace {

// du * numerator / denominator rounded to the nearest pixel, also for negative du.
int scale(LONG du, int numerator, int denominator) {
    // The product is formed in long long so that a large du cannot overflow int. Half the
    // denominator is added to the magnitude, and the sign put back after, so that both signs round
    // alike: 5 units at a width of 7 give (35 + 2) / 4 = 9 pixels, and -5 give -9.
    const long long product = static_cast<long long>(du) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

// Rounds towards minus infinity. C++ division truncates towards zero, so a negative product has
// its magnitude rounded up instead: -1 pixel at a width of 7 gives -((4 + 6) / 7) = -1, not 0.
LONG unscale(int px, int numerator, int denominator) {
    const long long product = static_cast<long long>(px) * denominator;
    return static_cast<LONG>(product >= 0 ? product / numerator
                                          : -((-product + numerator - 1) / numerator));
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font, int least_eight_units) {
    const QFontMetrics metrics(font);
    // The lower bound of 1 keeps unscale, which divides by these values, from dividing by zero.
    char_width_ = std::max(1, metrics.averageCharWidth());
    char_height_ = std::max({1, metrics.height(), least_eight_units});
}

int DialogUnits::x_px(LONG du) const {
    return scale(du, char_width_, 4);
}

int DialogUnits::y_px(LONG du) const {
    return scale(du, char_height_, 8);
}

LONG DialogUnits::x_du(int px) const {
    return unscale(px, char_width_, 4);
}

LONG DialogUnits::y_du(int px) const {
    return unscale(px, char_height_, 8);
}

QRect DialogUnits::rect(LONG x, LONG y, LONG cx, LONG cy, LONG parent_cy) const {
    const int left = x_px(x);
    const int right = x_px(x + cx);
    // The model's upper edge is y + cy, counted from below, so subtracting it from the parent's
    // height turns the axis over. With parent_cy 100, y 10, cy 20 and a char_height_ of 16, top is
    // y_px(70) = 140 and bottom y_px(90) = 180.
    const int top = y_px(parent_cy - (y + cy));
    const int bottom = y_px(parent_cy - y);
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace qtview
