// The system menu's Drives... item of the main window (the frame in the task list, which has the
// drive list) of a program that tells the view of its scans (progress.h): it opens the Drives
// dialog (drives_dialog.h) over the window, and is disabled while a scan runs, as the scan reads
// the drive map. A saved map is written to drives.ini, read again by the drive map, and the window
// is sent the command drives_changed_command, on which the program fills its drive list again.
//
// Threads: main thread only.
#pragma once

#include <QMenu>

#include <string>
#include <vector>

#include "platform/qt/drives_file.h"
#include "platform/window/model.h"

namespace qtview {

// The command the window gets once the drive map has changed (CMDSRC_MENU). Its own number: no
// control, menu item or system command of the program has it.
constexpr USHORT drives_changed_command = 160;

// Appends the Drives... item to menu when frame is the main window and a progress query is
// installed; nothing otherwise.
void add_drives_item(QMenu& menu, const winmodel::Window& frame);

// Whether the progress of frame says a scan runs.
bool scan_running(HWND frame);

// What the dialog's OK does for frame: refuses while a scan runs, writes drives.ini, reloads the
// drive map and sends frame drives_changed_command. Empty when saved; otherwise why not.
std::string save_drives(HWND frame, const std::vector<DriveEntry>& entries);

}  // namespace qtview
