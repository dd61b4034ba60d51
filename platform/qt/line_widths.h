// SPDX-License-Identifier: MIT
// The width of a list line in one font, cheap enough for a flood of lines. Shaping a line (what
// drawing and QFontMetrics do) costs microseconds; a line of printable ASCII, as nearly every
// status and error line is, is instead taken as the sum of its characters' advances, each
// measured once for the font, so it costs a table lookup per byte. Any other line is shaped.
//
// The width is meant to cover the drawn line, never to fall short of it: kerning, ligatures
// and the rounding of glyph positions make a shaped line differ from the sum of its advances by
// up to two pixels either way in the usual fonts (DejaVu, Liberation, Noto, at 9 to 20 points),
// so every width is given an allowance of one pixel and 2 % over what is computed.
//
// Threads: main thread only.
#pragma once

#include <QFontMetricsF>
#include <array>
#include <string_view>

namespace qtview {

class LineWidths {
  public:
    explicit LineWidths(const QFontMetricsF& metrics);

    // The pixels the line (UTF-8) takes at most when drawn in the font.
    int width_of(std::string_view line) const;

  private:
    QFontMetricsF metrics_;
    std::array<qreal, 128> ascii_{};  // advance of each printable ASCII character; 0 for others
};

}  // namespace qtview
