// The item model of a list's items (see list_items_model.h).
//
// Threads: main thread only.
#include "app/platform/qt/list_items_model.h"

namespace qtview {

// Presents a list's texts to Qt without copying them. Qt is told of shown_ rows, so that count and
// the number of texts may differ until sync() announces the change as a reset or an insertion. The
// same step keeps the widest row current once measure_with() has supplied a font; without one,
// measuring does nothing.
ListItemsModel::ListItemsModel(const winmodel::ListItems& items, QObject* parent)
    : QAbstractListModel(parent), items_(items), rewrites_(items.rewrites) {
    shown_ = static_cast<int>(items_.texts.size());
}

int ListItemsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: an item asked for its children has none.
    return parent.isValid() ? 0 : shown_;
}

QVariant ListItemsModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // Rows past the items can only be asked for between a change and the next sync.
    if (!index.isValid() || row < 0 || static_cast<size_t>(row) >= items_.texts.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::EditRole) {
        return QString::fromStdString(items_.texts[static_cast<size_t>(row)]);
    }
    return {};
}

void ListItemsModel::sync() {
    const int count = static_cast<int>(items_.texts.size());
    if (items_.rewrites != rewrites_ || count < shown_) {
        beginResetModel();
        shown_ = count;
        rewrites_ = items_.rewrites;
        endResetModel();
        return;
    }
    if (count > shown_) {
        beginInsertRows(QModelIndex(), shown_, count - 1);
        shown_ = count;
        endInsertRows();
    }
}

}  // namespace qtview
