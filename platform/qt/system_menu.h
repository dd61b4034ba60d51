// SPDX-License-Identifier: MIT
// The system menu of a frame as a Qt menu: the items of the pull-down of the frame's FID_SYSMENU
// menu window, in order, with separators. Choosing an item queues choose_menu_item.
//
// Threads: main thread only.
#pragma once

#include <QMenu>

#include "platform/qt/control_widget.h"

namespace qtview {

// Fills menu from the frame's system menu (clearing it first). Restore is offered only while the
// frame is minimised and Move never: on this desktop the window manager moves windows by their
// title bar, and a window that is not minimised has nothing to restore.
void fill_system_menu(QMenu& menu, const winmodel::Window& frame, ViewContext& context);

}  // namespace qtview
