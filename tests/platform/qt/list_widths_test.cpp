// SPDX-License-Identifier: MIT
// The widths of list lines, taken without shaping each line: never short of the line as drawn
// (kerned pairs, narrow and wide letters, lines beyond ASCII, in several fonts and sizes) and
// never far past it (a sixth at most, where tight kerning narrows a line); and a list that scrolls
// sideways reaches the end of its widest line when that line is neither its longest in bytes nor
// its last.
#include <QFontMetrics>
#include <QListView>
#include <QScrollBar>

#include "platform/qt/line_widths.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

using ListWidthsTest = QtViewTest;

const std::string kNarrow(60, 'i');  // the longest line in bytes
const std::string kWide(40, 'W');    // the widest in pixels
const std::string kLines[] = {
    "CRC entry created for C:\\SOME\\DIR\\FILE000001.EXE ",
    "AVAVAVAV To Ty Te LT AWAY Yo P. F, r.",
    "ffi fl fj rr.r, \"quoted\" {[(|)]} @#$%&*",
    "Warning: The CRC has changed for GR\xC3\x9CN \xE6\x97\xA5\xE6\x9C\xAC.EXE",
    kNarrow,
    kWide,
    "",
};

TEST(LineWidths, CoverTheDrawnLineInEveryFontAndSize) {
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Monospace", "Sans Serif"}) {
        for (const qreal points : {7.0, 9.0, 13.5, 24.0}) {
            QFont font(QString::fromUtf8(family));
            font.setPointSizeF(points);
            const qtview::LineWidths widths{QFontMetricsF(font)};
            const QFontMetrics metrics(font);
            for (const std::string& line : kLines) {
                const int drawn = metrics.horizontalAdvance(QString::fromStdString(line));
                const int width = widths.width_of(line);
                EXPECT_GE(width, drawn) << family << " " << points << ": " << line;
                EXPECT_LE(width, drawn * 1.15 + 4) << family << " " << points << ": " << line;
            }
        }
    }
}

TEST_F(ListWidthsTest, TheListScrollsToTheEndOfItsWidestLine) {
    const HWND dialog = load(1);
    for (const std::string& line : kLines) {
        WinSendDlgItemMsg(dialog, 150, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
    }
    run(dialog,
        {[&] {
             QListView* list = widget<QListView>(dialog, 150);
             if (!list->isVisible()) {
                 return false;
             }
             int widest = 0;
             for (const std::string& line : kLines) {
                 widest = std::max(
                     widest, list->fontMetrics().horizontalAdvance(QString::fromStdString(line)));
             }
             EXPECT_EQ(widest,
                       list->fontMetrics().horizontalAdvance(QString::fromStdString(kWide)));
             EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), widest);
             return true;
         },
         dismiss(dialog)});
}

}  // namespace
}  // namespace qt_test
