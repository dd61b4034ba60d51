// SPDX-License-Identifier: MIT
// The drive list's ways to the Drives command (see drive_list_actions.h).
//
// Threads: main thread only.
#include "platform/qt/drive_list_actions.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "platform/qt/view_texts.h"
#include "platform/window/input.h"

namespace qtview {
namespace {

// One event filter serves both the view and its viewport. It is a QObject child of the view and so
// is deleted with it, which keeps view_ valid; context_ is only referenced and must outlive the
// view.
class DriveListActions : public QObject {
  public:
    DriveListActions(QListView& view, HWND list, ViewContext& context)
        : QObject(&view), view_(view), list_(list), context_(context) {}

    // True swallows the event before the watched object sees it; false lets the view handle it as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                // Qt delivers a scroll area's mouse events to its viewport, and indexAt expects
                // viewport coordinates, so the position needs no mapping. An invalid index means
                // that no item lies under the pointer.
                if (watched == view_.viewport() &&
                    !view_.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint())
                         .isValid()) {
                    enter();
                    return true;
                }
                break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Key events go to the view, which holds the focus, not to the viewport. Qt tells
                // the main Return key from the keypad's Enter, so both are tested.
                if (watched == &view_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                    enter();
                    return true;
                }
                break;
            }
            case QEvent::ContextMenu:
                if (watched == &view_ || watched == view_.viewport()) {
                    show_menu(static_cast<QContextMenuEvent*>(event)->globalPos());
                    return true;
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void enter() {
        // The lambda holds a copy of the handle and not this, since it runs later, when the view
        // and this filter may already be gone.
        context_.queue_input([list = list_] { winmodel::enter_list(list); });
    }
    // Opened without a loop of its own, so the model's loop keeps running.
    void show_menu(const QPoint& at) {
        auto* menu = new QMenu(&view_);
        // popup returns at once, so the menu has to live on the heap; it deletes itself when
        // closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(menu->addAction(drive_list_menu_text()), &QAction::triggered, this,
                         [this] { enter(); });
        menu->popup(at);
    }

    QListView& view_;
    HWND list_;
    ViewContext& context_;
};

}  // namespace

// Both objects need the filter: keys arrive at the view, double-clicks at its viewport.
void add_drive_list_actions(QListView& view, HWND list, ViewContext& context) {
    auto* actions = new DriveListActions(view, list, context);
    view.installEventFilter(actions);
    view.viewport()->installEventFilter(actions);
}

}  // namespace qtview
