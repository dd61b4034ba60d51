// SPDX-License-Identifier: MIT
// The main window's dialog procedure: its initialisation and its dispatch of messages and
// commands to the handlers of the drive list, the extension list, scan control, the countdown,
// Exit and the dialogs it opens.
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/accept_packages_command.h"
#include "app/center_window.h"
#include "app/countdown.h"
#include "app/dialog_help.h"
#include "app/drive_list.h"
#include "app/drives_dialog.h"
#include "app/exit_command.h"
#include "app/extension_list.h"
#include "app/line_paths.h"
#include "app/options_dialog.h"
#include "app/progress_display.h"
#include "app/run_options.h"
#include "app/scan_control.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "platform/window/win.h"

namespace {

// Routes the main dialog's messages to handlers kept elsewhere and prepares the window when it is
// created. Buttons, menu items, the close request and the start option all become WM_COMMAND, so
// each action has one path through the command switch. Initialisation and dispatch share two
// flags: drive_list_ready keeps drive selections from being acted on until setup ends, and
// first_run_drives makes the drives dialog open once by itself. Scan threads reach this code only
// through messages, which then run in the dialog's own procedure.
constexpr ULONG error_text_colour = 0x00C80000;        // RGB (200, 0, 0)
constexpr ULONG error_background_colour = 0x00FFFFFF;  // RGB (255, 255, 255)

void colour_error_list(HWND dialog) {
    const HWND list = WinWindowFromID(dialog, error_list_id);
    WinSetPresParam(list, PP_FOREGROUNDCOLOR, sizeof error_text_colour, &error_text_colour);
    WinSetPresParam(list, PP_BACKGROUNDCOLOR, sizeof error_background_colour,
                    &error_background_colour);
    WinSetPresParam(list, PP_HILITEBACKGROUNDCOLOR, sizeof error_text_colour, &error_text_colour);
}

// Sent, not posted: the command's handler has finished by the time this returns, so callers can
// rely on its effects.
void send_command(HWND dialog, USHORT command, USHORT source) {
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(source, FALSE));
}

// The order matters: drive_list_ready stays 0 while the lists are filled, so a selection made by
// the filling does not reach on_drive_selection.
void on_init(HWND dialog) {
    drive_list_ready = 0;
    last_drive_index = 0;
    init_scan_control();
    init_exit();
    add_about_item(dialog);
    add_drives_item(dialog);
    add_accept_packages_item(dialog);
    center_window(HWND_DESKTOP, dialog);
    fill_drive_list(dialog);
    load_settings(dialog);
    fill_extension_list(dialog);
    colour_error_list(dialog);
    start_countdown(dialog);
    // Cleared after the settings are loaded and the lists filled, so nothing those steps did to
    // the flag counts as a change, and before a possible start, whose effects on it are kept.
    settings_changed = 0;
    if (start_option()) {
        send_command(dialog, start_button_id, CMDSRC_OTHER);
    }
    drive_list_ready = 1;
    // The start command above has already been handled here, so a scan it began is seen and keeps
    // the drives dialog away. The command is posted so that the dialog opens only after WM_INITDLG
    // has returned.
    if (first_run_drives && !scan_in_progress()) {
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(drives_command),
                   MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    }
}

void on_options(HWND dialog) {
    const USHORT result =
        WinDlgBox(HWND_DESKTOP, dialog, OPTIONSDLGPROC, 0, options_dialog_id, nullptr);
    // Runs whatever way the dialog ended; any result but 1 is passed on as false.
    update_countdown_after_options(dialog, result == 1);
}

void on_command(HWND dialog, USHORT command, USHORT source) {
    switch (command) {
        case start_command:
        case start_button_id:
            on_start(dialog);
            break;
        case cancel_command:
            on_cancel(dialog);
            break;
        case cancel_button_id:
            send_command(dialog, cancel_command, CMDSRC_PUSHBUTTON);
            break;
        case exit_button_id:
            on_exit(dialog);
            break;
        case options_button_id:
            on_options(dialog);
            break;
        case about_command:
            WinDlgBox(HWND_DESKTOP, dialog, ABOUTDLGPROC, 0, about_dialog_id, nullptr);
            break;
        case add_del_button_id:
            on_add_delete(dialog);
            break;
        case accept_packages_command:
            on_accept_packages(dialog);
            break;
        case drives_command:
            // The first run's own command comes from the initialisation, not from a menu.
            on_drives(dialog, source == CMDSRC_OTHER && first_run_drives);
            // Cleared after the call, which still needs the old value. A drives command from the
            // menu uses up the first run as well.
            first_run_drives = 0;
            break;
        default:
            break;
    }
}

// Minimised, the window hides its status list; restored, it shows it again.
void on_min_max(HWND dialog, const SWP* position) {
    if (position == nullptr) {
        return;
    }
    // Any change without SWP_MINIMIZE, maximising included, shows the list.
    WinShowWindow(WinWindowFromID(dialog, status_list_id),
                  (position->fl & SWP_MINIMIZE) ? FALSE : TRUE);
}

}  // namespace

MRESULT CHKSUMDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            on_init(window);
            return nullptr;
        case WM_COMMAND:
            on_command(window, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
            return nullptr;
        case WM_CONTROL:
            // While the list is not ready, a selection falls through to WinDefDlgProc.
            if (SHORT1FROMMP(mp1) == drive_list_id && SHORT2FROMMP(mp1) == LN_SELECT &&
                drive_list_ready) {
                on_drive_selection(window);
                return nullptr;
            }
            // Enter or a double-click on the drive list: the drives themselves are to change.
            if (SHORT1FROMMP(mp1) == drive_list_id && SHORT2FROMMP(mp1) == LN_ENTER) {
                on_drives(window, false);
                return nullptr;
            }
            break;
        case WM_HELP:
            return on_dialog_help(window, help_button_id, mp1, mp2);
        case WM_TIMER:
            if (SHORT1FROMMP(mp1) == countdown_timer_id) {
                on_timer(window);
            } else if (SHORT1FROMMP(mp1) == progress_timer_id) {
                on_progress_timer(window);
            }
            return nullptr;
        case WM_CLOSE:
            // Closing takes the same route as the Exit button, so on_exit decides what happens;
            // returning here keeps WinDefDlgProc from handling the close itself.
            WinPostMsg(window, WM_COMMAND, MPFROMSHORT(exit_button_id),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return nullptr;
        case WM_MINMAXFRAME:
            on_min_max(window, static_cast<const SWP*>(PVOIDFROMMP(mp1)));
            return nullptr;
        // ListPoster posts this after the thread's own status line and its scroll.
        case UM_THREAD_STARTED:
            on_thread_started(window);
            return nullptr;
        case UM_THREAD_ENDED:
            on_thread_ended(window);
            return nullptr;
        case WM_QUERYITEMPATH:
            // The sender's ITEMPATH is filled in through the pointer in mp2, and the result tells
            // whether a path was found.
            return MRFROMLONG(query_line_path(window, static_cast<HWND>(LONGFROMMP(mp1)),
                                              static_cast<ITEMPATH*>(PVOIDFROMMP(mp2))));
        case WM_QUERYLISTCOMMAND:
            return MRFROMLONG(
                query_accept_packages_command(window, static_cast<HWND>(LONGFROMMP(mp1)),
                                              static_cast<LISTCOMMAND*>(PVOIDFROMMP(mp2))));
        default:
            break;
    }
    return WinDefDlgProc(window, message, mp1, mp2);
}
