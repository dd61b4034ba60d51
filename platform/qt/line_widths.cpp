// SPDX-License-Identifier: MIT
// Widths of list lines (see line_widths.h).
//
// Threads: main thread only.
#include "platform/qt/line_widths.h"

#include <QString>
#include <cmath>

namespace qtview {
namespace {

// Estimates how wide a list line is drawn. The constructor measures each printable ASCII character
// once, and width_of adds those advances up, dropping the sum and shaping the whole line at the
// first byte outside that range.
constexpr unsigned char first_printable = 0x20;
constexpr unsigned char last_printable = 0x7E;

// Rounds up before the extra pixel: 150.5 becomes 153.51, then 154, then 155.
int with_allowance(qreal width) {
    return static_cast<int>(std::ceil(width * 1.02)) + 1;
}

}  // namespace

LineWidths::LineWidths(const QFontMetricsF& metrics) : metrics_(metrics) {
    for (unsigned char c = first_printable; c <= last_printable; ++c) {
        ascii_[c] = metrics_.horizontalAdvance(QChar(c));
    }
}

int LineWidths::width_of(std::string_view line) const {
    qreal width = 0;
    for (const char byte : line) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < first_printable || c > last_printable) {
            const QString text =
                QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            return with_allowance(metrics_.horizontalAdvance(text));
        }
        width += ascii_[c];
    }
    return with_allowance(width);
}

}  // namespace qtview
