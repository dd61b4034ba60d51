// SPDX-License-Identifier: MIT
// The item model of a list's items (see list_items_model.h).
//
// Threads: main thread only.
#include "platform/qt/list_items_model.h"

#include <algorithm>

namespace qtview {

// Presents a borrowed list of strings to Qt as rows, while telling Qt of a row count that moves
// only in sync(), not whenever the strings change. sync() compares that count and the stored
// rewrites value with the live items to choose between a reset, an insertion and nothing. data()
// and tip() keep no copies and read the live items on each call, so both check the row against the
// current size. Once measure_with() has supplied a font, sync() also keeps the widest width up to
// date through measure_from().
ListItemsModel::ListItemsModel(const winmodel::ListItems& items, QObject* parent)
    : QAbstractListModel(parent), items_(items), rewrites_(items.rewrites) {
    shown_ = static_cast<int>(items_.texts.size());
}

// The list is flat, so a valid parent, meaning a row asked for its children, has none.
int ListItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

// Falls through by role: a tooltip tries the item's own tip, then the description, then nothing;
// an accessible name tries the description, then the text; display and edit give the text alone.
QVariant ListItemsModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // Rows past the items can only be asked for between a change and the next sync.
    if (!index.isValid() || row < 0 || static_cast<size_t>(row) >= items_.texts.size()) {
        return {};
    }
    if (role == Qt::ToolTipRole) {
        if (const QString own = tip(row); !own.isEmpty()) {
            return own;
        }
    }
    const std::string& text = items_.texts[static_cast<size_t>(row)];
    // A described item is named by its description ("Drive C: /usr/bin" for "[-C-]").
    const bool described = role == Qt::AccessibleTextRole || role == Qt::ToolTipRole;
    if (const QString description = described && describe_ ? describe_(text) : QString();
        !description.isEmpty()) {
        return description;
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::EditRole) {
        return QString::fromStdString(text);
    }
    return {};
}

QString ListItemsModel::tip(int row) const {
    // The tips may be fewer than the texts, and a row beyond them simply has no tip.
    if (row < 0 || static_cast<size_t>(row) >= items_.tips.size()) {
        return {};
    }
    return QString::fromStdString(items_.tips[static_cast<size_t>(row)]);
}

void ListItemsModel::describe_with(std::function<QString(const std::string&)> describe) {
    describe_ = std::move(describe);
}

void ListItemsModel::sync() {
    const int count = static_cast<int>(items_.texts.size());
    // A lower count, say 3 after 5, cannot be told to Qt as an insertion, so it resets even when
    // rewrites is unchanged.
    if (items_.rewrites != rewrites_ || count < shown_) {
        beginResetModel();
        shown_ = count;
        rewrites_ = items_.rewrites;
        // The maximum can only grow, so it starts over here; otherwise a long row now gone would
        // keep its width.
        widest_px_ = -1;
        measure_from(0);
        endResetModel();
        return;
    }
    if (count > shown_) {
        // Qt takes an inclusive last row: going from 3 rows to 5 inserts rows 3 to 4.
        beginInsertRows(QModelIndex(), shown_, count - 1);
        // Measured before endInsertRows() announces the rows, so a view that reacts to them
        // already finds the new width.
        measure_from(shown_);
        shown_ = count;
        endInsertRows();
    }
}

void ListItemsModel::measure_with(const QFontMetricsF& metrics) {
    widths_.emplace(metrics);
    // The old maximum belongs to the previous font and cannot be compared with widths in this one.
    widest_px_ = -1;
    measure_from(0);
}

void ListItemsModel::measure_from(int first) {
    if (!widths_) {
        return;
    }
    const size_t count = items_.texts.size();
    for (size_t row = static_cast<size_t>(first); row < count; ++row) {
        widest_px_ = std::max(widest_px_, widths_->width_of(items_.texts[row]));
    }
}

}  // namespace qtview
