// SPDX-License-Identifier: MIT
// What the current style puts around the text of the one-line controls, measured on probe
// widgets in the application's font: the pixels a push button, an entry field and an editable
// combo box take beyond the line of text they show, and the height of a list's line. The view sizes
// its vertical dialog unit and its entry fields and combo boxes from them, so that under a style
// with roomy controls (Adwaita) every text still fits its control and no control grows over its
// neighbour.
//
// Threads: main thread only (it makes widgets).
#pragma once

#include <QFontMetrics>
#include <QLineEdit>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qtview {

struct ControlMetrics {
    int line_height = 0;          // the font's line height
    int button_extra_height = 0;  // a push button's height beyond its text line
    QSize edit_extra;             // an entry field's size beyond its text line
    QSize combo_extra;            // an editable combo box's size beyond its entry's text line
    int edit_hint_height = 0;     // the style's preferred height of an entry field
    int combo_hint_height = 0;    // and of an editable combo box
    int list_row_height = 0;      // a list's line
    int list_extra_height = 0;    // a list's height beyond its lines: frame and scroll bar
};

// The metrics of the application's style and font.
ControlMetrics measure_controls();

// The room a line edit of its present size leaves for its line of text: its contents less the
// text margins and the margins QLineEdit keeps inside them.
QRect line_edit_text_rect(const QLineEdit& edit);

// The least pixels of eight vertical dialog units under the style: enough that a push button of
// 12 units (the least height the templates give one) holds its line of text, and that an entry
// field or combo box at the style's preferred height fits its row of line_units with
// entry_slack_units to spare (some styles draw a box shorter than that without its frame or
// its arrow).
int least_eight_units(const ControlMetrics& metrics);

// The height of a list that shows lines lines, with its frame and a sideways scroll bar.
int list_height_for(const ControlMetrics& metrics, int lines);

// The width of the widest of texts, or of limit characters of the font's average width when limit
// is short (at most short_limit characters), so that a field of a few characters shows as many
// as it can hold.
constexpr int short_limit = 4;
int entry_text_width(const QFontMetrics& font, const QStringList& texts, int limit);

// The dialog units an entry may grow beyond its template row, above and below together: the
// templates leave at least three between a row of one line and the next control.
constexpr long entry_slack_units = 6;
// The dialog units of one line of text in a template: an entry field's row, the entry of a combo
// box.
constexpr long line_units = 8;

// The size of a one-line entry (field or combo box) whose template gives it row: at least the
// row, wide enough for text_width, and as high as the style prefers when that stays within
// slack pixels of the row, else (the vertical unit rounded short) as high as its line of text
// needs.
QSize entry_size(QSize row, QSize extra, int hint_height, int line_height, int slack,
                 int text_width);

}  // namespace qtview
