// SPDX-License-Identifier: MIT
// Keeping a window on the screen: the room the window manager's frame takes around a window, and
// the place at which a window lies inside the screen's available area.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace qtview {

// What the window manager's frame adds to the window's size: known once the window has been
// shown; until then the style's title bar and frame widths stand for it (a window manager's are
// about as large), so that a window placed before it is first shown still fits.
QSize frame_extra(const QWidget& window);

// The top left corner, as near to wanted as may be, at which a window of outer size (its frame
// included) lies inside area; the area's top left when the window is larger than the area.
QPoint inside(const QRect& area, QSize outer, QPoint wanted);

}  // namespace qtview
