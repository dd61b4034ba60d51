// SPDX-License-Identifier: MIT
// Dialog units to pixels and back. One dialog unit is a quarter of the font's average character
// width horizontally and an eighth of its height vertically, or more vertically under a style
// whose controls need more room around their text (control_metrics.h). Positions in the model
// have their origin at the lower left of the parent, Qt's at the upper left.
//
// Threads: main thread only (it reads font metrics).
#pragma once

#include <QFont>
#include <QRect>

#include "platform/window/win_types.h"

namespace qtview {

class DialogUnits {
  public:
    // least_eight_units: the least pixels of eight vertical units, when more than the font's
    // height.
    explicit DialogUnits(const QFont& font, int least_eight_units = 0);

    int x_px(LONG du) const;
    int y_px(LONG du) const;
    // Pixels to dialog units, rounded down.
    LONG x_du(int px) const;
    LONG y_du(int px) const;

    // The pixel rectangle of a window at (x, y) of size (cx, cy) inside a parent parent_cy dialog
    // units high. Each edge is converted on its own, so windows that touch in dialog units touch
    // in pixels too.
    QRect rect(LONG x, LONG y, LONG cx, LONG cy, LONG parent_cy) const;

  private:
    int char_width_;   // the font's average character width in pixels, at least 1
    int char_height_;  // the pixels of eight vertical units: the font's height or more, at least 1
};

}  // namespace qtview
