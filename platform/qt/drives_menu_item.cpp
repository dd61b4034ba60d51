// The system menu's Drives... item (see drives_menu_item.h).
//
// Threads: main thread only.
#include "platform/qt/drives_menu_item.h"

#include <QPointer>

#include "platform/kernel/drive_map.h"
#include "platform/qt/drives_dialog.h"
#include "platform/window/progress.h"
#include "platform/window/win_api.h"
#include "platform/window/win_styles.h"

namespace qtview {
namespace {

// The main window is the frame in the task list. Its menu is filled before its controls are
// made, so the drive list itself cannot tell.
bool is_main_window(const winmodel::Window& frame) {
    return (std::get<winmodel::FrameState>(frame.state).frame_flags & FCF_TASKLIST) != 0;
}

// Without the program's progress query the view cannot know whether a scan runs.
bool scans_are_told(HWND frame) {
    winmodel::ScanProgress progress;
    return winmodel::query_progress(frame, progress);
}

// Opened over the window without a loop of its own: the model's loop keeps running.
void open_drives_dialog(HWND frame, QWidget* window) {
    auto* dialog = new DrivesDialog(
        *current_drive_map(),
        [frame](const std::vector<DriveEntry>& entries) { return save_drives(frame, entries); },
        window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

}  // namespace

bool scan_running(HWND frame) {
    winmodel::ScanProgress progress;
    return winmodel::query_progress(frame, progress) && progress.running;
}

std::string save_drives(HWND frame, const std::vector<DriveEntry>& entries) {
    if (scan_running(frame)) {
        return "The drives cannot be changed while a scan runs.";
    }
    if (std::string problem = write_drives_ini(entries); !problem.empty()) {
        return problem;
    }
    drive_map_reload();
    WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(drives_changed_command),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
    return {};
}

void add_drives_item(QMenu& menu, const winmodel::Window& frame) {
    if (!is_main_window(frame) || !scans_are_told(frame.handle)) {
        return;
    }
    const HWND handle = frame.handle;
    QAction* action = menu.addAction(QStringLiteral("&Drives..."));
    action->setEnabled(!scan_running(handle));
    // The item goes with the menu's next fill, and its connections with it.
    QObject::connect(&menu, &QMenu::aboutToShow, action,
                     [action, handle] { action->setEnabled(!scan_running(handle)); });
    QObject::connect(action, &QAction::triggered, action,
                     [handle, window = QPointer<QWidget>(menu.parentWidget())] {
                         if (window != nullptr && !scan_running(handle)) {
                             open_drives_dialog(handle, window);
                         }
                     });
}

}  // namespace qtview
