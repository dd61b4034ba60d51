// SPDX-License-Identifier: MIT
// Where a user looks for the Drives command on the main window's drive list: a double-click on the
// list's empty area, Enter on the list, and its context menu's Drives... item each give the list's
// Enter (enter_list, input.h), on which the program opens its Drives dialog. A double-click on a
// drive stays a click that toggles it.
//
// Threads: main thread only.
#pragma once

#include <QListView>

#include "platform/qt/control_widget.h"

namespace qtview {

// Installs the actions on view, the widget of the drive list list.
void add_drive_list_actions(QListView& view, HWND list, ViewContext& context);

}  // namespace qtview
