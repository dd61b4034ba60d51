// SPDX-License-Identifier: MIT
// What the style puts around the text of one-line controls (see control_metrics.h).
//
// Threads: main thread only.
#include "platform/qt/control_metrics.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace qtview {
namespace {

// QLineEdit keeps two pixels on each side between its contents and its text.
constexpr int line_edit_margin = 2;
// Pixels more across than measured: a style may round the place of a box's entry differently at
// another size (Adwaita by a pixel).
constexpr int rounding_allowance = 2;

int button_extra_height() {
    QPushButton button(QStringLiteral("X"));
    button.setAutoDefault(true);
    button.resize(button.sizeHint());
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.features = QStyleOptionButton::AutoDefaultButton;
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return button.height() - contents.height();
}

}  // namespace

QRect line_edit_text_rect(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    room = room.marginsRemoved(edit.textMargins());
    return room.adjusted(line_edit_margin, 0, -line_edit_margin, 0);
}

ControlMetrics measure_controls() {
    ControlMetrics metrics;
    metrics.line_height = QFontMetrics(QApplication::font()).height();
    metrics.button_extra_height = std::max(0, button_extra_height());

    QLineEdit edit;
    edit.resize(std::max(edit.sizeHint().width(), 200), edit.sizeHint().height());
    const QSize edit_room = line_edit_text_rect(edit).size();
    metrics.edit_hint_height = edit.height();
    metrics.edit_extra = QSize(std::max(0, edit.width() - edit_room.width()),
                               std::max(0, edit.height() - edit_room.height()));

    QComboBox combo;
    combo.setEditable(true);
    combo.resize(std::max(combo.sizeHint().width(), 200), combo.sizeHint().height());
    // The entry's place inside the box is set when the box is laid out for its size.
    combo.ensurePolished();
    QResizeEvent resized(combo.size(), QSize());
    QApplication::sendEvent(&combo, &resized);
    const QLineEdit& entry = *combo.lineEdit();
    const QSize entry_room = line_edit_text_rect(entry).size();
    metrics.combo_hint_height = combo.height();
    metrics.combo_extra = QSize(std::max(0, combo.width() - entry_room.width()),
                                std::max(0, combo.height() - entry_room.height()));

    QStringListModel lines({QStringLiteral("X")});
    QListView list;
    list.setModel(&lines);
    list.ensurePolished();
    metrics.list_row_height = std::max(metrics.line_height, list.sizeHintForRow(0));
    // Two pixels more: at a fractional scale the lists keep a pixel inside their frame.
    metrics.list_extra_height =
        2 * list.frameWidth() + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    return metrics;
}

int least_eight_units(const ControlMetrics& metrics) {
    constexpr int least_button_units = 12;
    const auto eight_units_for = [](int pixels, long units) {
        return static_cast<int>((pixels * 8L + units - 1) / units);  // rounded up
    };
    const int entry = std::max(metrics.edit_hint_height, metrics.combo_hint_height);
    return std::max(
        eight_units_for(metrics.line_height + metrics.button_extra_height, least_button_units),
        eight_units_for(entry, line_units + entry_slack_units));
}

int list_height_for(const ControlMetrics& metrics, int lines) {
    return lines * metrics.list_row_height + metrics.list_extra_height;
}

int entry_text_width(const QFontMetrics& font, const QStringList& texts, int limit) {
    int width = limit > 0 && limit <= short_limit ? limit * font.averageCharWidth() : 0;
    for (const QString& text : texts) {
        width = std::max(width, font.horizontalAdvance(text));
    }
    return width;
}

QSize entry_size(QSize row, QSize extra, int hint_height, int line_height, int slack,
                 int text_width) {
    const int height =
        hint_height <= row.height() + slack ? hint_height : line_height + extra.height();
    return {std::max(row.width(), text_width + extra.width() + rounding_allowance),
            std::max(row.height(), height)};
}

}  // namespace qtview
