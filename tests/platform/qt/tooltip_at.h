// SPDX-License-Identifier: MIT
// The tooltip a list widget shows for one of its rows, asked for as the mouse resting on it asks.
#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QToolTip>

namespace qt_test {

// The tooltip shown after the list was asked for one at the row, or empty. (A hidden tooltip
// fades out, so it may still show the text asked for before.)
inline QString tooltip_at(QListView* list, int row) {
    const QPoint at = list->visualRect(list->model()->index(row, 0)).topLeft() + QPoint(4, 4);
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace qt_test
