// SPDX-License-Identifier: MIT
// Steps on the context menu of a list of lines: opening it at a row, reading its items and
// choosing one.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

namespace qt_test {

// The texts of the open context menu's actions ("-" for a separator), or empty while none is
// open.
inline std::vector<std::string> menu_items() {
    std::vector<std::string> items;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* action : menu->actions()) {
            items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        }
    }
    return items;
}

// Chooses the open menu's action with text.
inline bool choose(const char* text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return false;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            menu->close();
            action->trigger();
            return true;
        }
    }
    return false;
}

// Presses the right button on the row and asks for its context menu, as the pointer does.
inline void right_click(QListView* list, int row) {
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

}  // namespace qt_test
