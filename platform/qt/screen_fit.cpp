// SPDX-License-Identifier: MIT
// Keeping a window on the screen (see screen_fit.h).
//
// Threads: main thread only.
#include "platform/qt/screen_fit.h"

#include <QStyle>
#include <algorithm>

namespace qtview {
namespace {

constexpr int least_border = 4;  // pixels on each side: a window manager's borders are as wide

}  // namespace

QSize frame_extra(const QWidget& window) {
    const QSize known = window.frameGeometry().size() - window.size();
    if (known.width() > 0 || known.height() > 0) {
        return known;
    }
    const QStyle* style = window.style();
    const int border = 2 * std::max(least_border, style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    return {border, border + style->pixelMetric(QStyle::PM_TitleBarHeight)};
}

QPoint inside(const QRect& area, QSize outer, QPoint wanted) {
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - outer.height()));
    return {x, y};
}

}  // namespace qtview
