// SPDX-License-Identifier: MIT
// What a list of lines (the status and error lists) offers besides choosing its one item: the
// selected lines copied to the clipboard, and a context menu with Copy, Select all and, for a
// line that names a file or directory, Copy path and Open containing folder, and the owner's own
// command where it offers one. Which path a line names is the program's to say: the view asks
// the list's owner with WM_QUERYITEMPATH, and for its command with WM_QUERYLISTCOMMAND.
//
// Threads: main thread only.
#pragma once

#include <QListView>
#include <QPoint>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/control_widget.h"
#include "platform/window/win_messages.h"

namespace qtview {

// Puts the selected lines, in list order and one a line, on the clipboard; nothing when none is
// selected.
void copy_selected_lines(const QListView& view);

// The host path that item row of the list names, as its owner answers WM_QUERYITEMPATH; nothing
// when it names none. From the model's loop only (an input operation), as it runs the owner's
// procedure.
std::optional<std::string> item_path(HWND list, int row);

// The owner's own command for the list's context menu, as it answers WM_QUERYLISTCOMMAND;
// nothing when it offers none. From the model's loop only, as item_path.
std::optional<LISTCOMMAND> list_command(HWND list);
// Sends the list's owner WM_COMMAND with command, as its chosen item. From the model's loop only.
void send_list_command(HWND list, USHORT command);

// Opens the context menu of view at global (screen) position at: Copy, Select all and, with a
// path, Copy path and Open containing folder (the directory that holds path, opened by the
// desktop's file manager); then, with a command, its item, whose choice calls choose with it.
void open_list_menu(QListView& view, const QPoint& at, const std::optional<std::string>& path,
                    const std::optional<LISTCOMMAND>& command,
                    const std::function<void(USHORT)>& choose);

}  // namespace qtview
