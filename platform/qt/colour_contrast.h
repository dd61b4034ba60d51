// SPDX-License-Identifier: MIT
// Colour contrast as the accessibility guidelines measure it: relative luminance of sRGB colours
// and the ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker, from 1 to 21; 4.5 is
// the least for text. Used to keep a control's own colours readable under a dark palette.
//
// Threads: any thread (pure functions).
#pragma once

#include <QColor>
#include <QPalette>

namespace qtview {

double relative_luminance(const QColor& colour);
double contrast_ratio(const QColor& a, const QColor& b);

// Whether the palette's text background is dark (a dark theme).
bool is_dark(const QPalette& palette);

// The least contrast of text to its background.
constexpr double readable_ratio = 4.5;

// palette with the text of its active and inactive groups readable on their backgrounds (text on
// base, window text on window, button text on button): a style that greys the text of a window
// in the background (Adwaita: about 3:1) keeps a ratio of at least readable_ratio. The disabled
// group stays as it is, so that a disabled control still looks disabled.
QPalette with_readable_text(QPalette palette);

// colour, lightened or darkened towards the side of background with more room, keeping its hue,
// until its contrast to background is at least ratio (or it reaches white or black).
QColor readable_on(const QColor& colour, const QColor& background, double ratio);

}  // namespace qtview
