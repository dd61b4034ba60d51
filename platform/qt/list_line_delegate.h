// SPDX-License-Identifier: MIT
// How the rows of a list that scrolls sideways are sized and explained: every row is as wide as
// the widest (the list shows rows of one size, so the view asks once; this makes that size the
// widest row's text, as the model measures it, with the row's margins, and the list scrolls to
// the end of its longest line), and a row whose text is cut at either side of the list shows its
// whole text as a tooltip, followed by the tip the program gave its item (ListItemsModel::tip); a
// row that is not cut shows only that tip.
//
// Threads: main thread only.
#pragma once

#include <QStyledItemDelegate>

#include "platform/qt/list_items_model.h"

namespace qtview {

class ListLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // model: the list's model, which measures its rows (ListItemsModel::measure_with).
    ListLineDelegate(const ListItemsModel& model, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the row's text is cut: the row's own width reaches past either side of view's
    // viewport at the row's place option.rect.
    bool is_cut(const QAbstractItemView& view, const QStyleOptionViewItem& option,
                const QModelIndex& index) const;

  private:
    const ListItemsModel& model_;
};

}  // namespace qtview
