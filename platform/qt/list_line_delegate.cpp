// SPDX-License-Identifier: MIT
// Row sizes and tooltips of the lists that scroll sideways (see list_line_delegate.h).
//
// Threads: main thread only.
#include "platform/qt/list_line_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace qtview {

// Gives the rows of a list one common width and decides what their tooltips say, using the widest
// width and the tips kept by the model. The base class's size hint is the measure of a row on its
// own: sizeHint() widens it to the widest row, while is_cut() uses it unwidened to tell whether
// the row fits. helpEvent() builds the tooltip from that result. The model is held by reference
// and has to outlive the delegate.
ListLineDelegate::ListLineDelegate(const ListItemsModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize ListLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QSize own = QStyledItemDelegate::sizeHint(option, index);
    const int widest = model_.widest_width();
    // Without a measured row there is nothing to widen to, so the row keeps its own size.
    if (widest < 0) {
        return own;
    }
    // The row's margins beside its text, around the widest text.
    const int margins =
        own.width() - option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // With a row 46 wide whose text takes 40, the margins are 6, and a widest text of 200 gives
    // 206.
    return {std::max(own.width(), widest + margins), own.height()};
}

bool ListLineDelegate::is_cut(const QAbstractItemView& view, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Calls the base class on purpose: this class's sizeHint() gives the widest row's width, which
    // would make short rows count as cut.
    const int own = QStyledItemDelegate::sizeHint(option, index).width();
    // In a viewport 100 wide, a row 120 wide at left 0 is cut on the right; one at left -20 is cut
    // on the left whatever its width.
    return option.rect.left() < 0 || option.rect.left() + own > view.viewport()->width();
}

bool ListLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip ||
        !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString tip = model_.tip(index.row());
    QString shown = tip;
    if (is_cut(*view, option, index)) {
        shown = index.data(Qt::DisplayRole).toString() + (tip.isEmpty() ? "" : "\n" + tip);
    }
    if (shown.isEmpty()) {
        // Takes down a tooltip still showing from another row.
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPos(), shown, view->viewport(), option.rect);
    }
    return true;
}

}  // namespace qtview
