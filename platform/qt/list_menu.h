// SPDX-License-Identifier: MIT
// What a list of lines (the status and error lists) offers besides choosing its one item: the
// selected lines copied to the clipboard, and a context menu with Copy, Select all and, for a
// line that names a file or directory, Copy path and Open containing folder. Which path a line
// names is the program's to say: the view asks the list's owner with WM_QUERYITEMPATH.
//
// Threads: main thread only.
#pragma once

#include <QListView>
#include <QPoint>
#include <optional>
#include <string>

#include "platform/qt/control_widget.h"

namespace qtview {

// Puts the selected lines, in list order and one a line, on the clipboard; nothing when none is
// selected.
void copy_selected_lines(const QListView& view);

// The host path that item row of the list names, as its owner answers WM_QUERYITEMPATH; nothing
// when it names none. From the model's loop only (an input operation), as it runs the owner's
// procedure.
std::optional<std::string> item_path(HWND list, int row);

// Opens the context menu of view at global (screen) position at: Copy, Select all and, with a
// path, Copy path and Open containing folder (the directory that holds path, opened by the
// desktop's file manager).
void open_list_menu(QListView& view, const QPoint& at, const std::optional<std::string>& path);

}  // namespace qtview
