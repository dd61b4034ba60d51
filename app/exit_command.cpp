// SPDX-License-Identifier: MIT
// Exit of the main dialog (see exit_command.h).
#include "app/exit_command.h"

#include "app/run_options.h"
#include "app/scan_control.h"
#include "app/settings.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "platform/window/input.h"
#include "platform/window/win.h"
#include "scan/scan_state.h"

namespace {

enum class ExitState {
    none,     // no Exit under way
    asking,   // its message boxes are open
    waiting,  // answered Yes; the dialog is dismissed at the end of the scan
};

ExitState exit_state = ExitState::none;

bool ask(HWND dialog, const char* caption, const char* text) {
    return WinMessageBox(HWND_DESKTOP, dialog, text, caption, 0, MB_YESNO | MB_ICONQUESTION) ==
           MBID_YES;
}

void offer_to_save(HWND dialog) {
    if (!settings_changed || profile_unreadable ||
        !ask(dialog, save_changes_caption, save_changes_text)) {
        return;
    }
    if (save_settings(settings.minutes, settings.hours, dialog) == SAVE_SETTINGS_DONE) {
        settings_changed = 0;
    } else {
        WinMessageBox(HWND_DESKTOP, dialog, save_failed_text, save_failed_caption, 0,
                      MB_OK | MB_ERROR);
    }
}

// Dismisses the dialog now, or, while a scan is in progress, when its end of scan has run.
void dismiss_after_scan(HWND dialog) {
    if (scan_in_progress()) {
        exit_state = ExitState::waiting;
        return;
    }
    exit_state = ExitState::none;
    WinDismissDlg(dialog, 1);
}

}  // namespace

void init_exit() {
    exit_state = ExitState::none;
}

bool exit_under_way() {
    return exit_state != ExitState::none;
}

void on_exit(HWND dialog) {
    if (exit_state != ExitState::none) {
        return;
    }
    exit_state = ExitState::asking;
    note_scan_stop(ScanStop::exit);
    scan_active = 0;
    offer_to_save(dialog);
    // save_settings turns the End option off, so a save is always followed by the question.
    if (!end_option() && !ask(dialog, exiting_caption, exiting_text)) {
        exit_state = ExitState::none;
        return;
    }
    dismiss_after_scan(dialog);
}

bool finish_waiting_exit(HWND dialog) {
    if (exit_state != ExitState::waiting) {
        return false;
    }
    exit_state = ExitState::none;
    WinDismissDlg(dialog, 1);
    return true;
}

void end_without_asking(HWND dialog) {
    note_scan_stop(ScanStop::exit);
    scan_active = 0;
    dismiss_after_scan(dialog);
}

void finish_after_quit(HWND dialog) {
    if (!scan_in_progress()) {
        return;
    }
    note_scan_stop(ScanStop::signal);
    on_cancel(dialog);
    winmodel::run_until([] { return !scan_in_progress(); });
}
