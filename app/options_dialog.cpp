// SPDX-License-Identifier: MIT
// The Set Options dialog (see options_dialog.h).
#include "app/options_dialog.h"

#include <cstring>

#include "app/center_window.h"
#include "app/dialog_help.h"
#include "app/profile_values.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "platform/window/win.h"

namespace {

// Moves the program's settings into the dialog's controls and back. OPTIONSDLGPROC receives the
// messages: WM_INITDLG leads to on_init, which fills the controls from the shared settings, and
// the OK button leads to on_ok, which checks the interval fields through interval_field before it
// stores them. The table check_boxes drives both directions, so a further check box needs no more
// than an entry there.
constexpr SHORT interval_field_limit = 2;
constexpr SHORT report_file_field_limit = 255;

struct CheckBox {
    USHORT id;
    // A pointer to member, so one loop can read or write a different Settings field for each box.
    USHORT Settings::*option;
};

// In the order the dialog checks them at its start.
constexpr CheckBox check_boxes[] = {
    {timer_check_id, &Settings::timer},   {replace_check_id, &Settings::replace},
    {end_check_id, &Settings::end},       {start_check_id, &Settings::start},
    {report_check_id, &Settings::report}, {append_check_id, &Settings::append},
};

// settings_changed as it was when the dialog opened; Cancel puts it back. The dialog is modal,
// so one copy serves.
USHORT changed_at_open = 0;

void on_init(HWND dialog) {
    changed_at_open = settings_changed;
    center_window(WinQueryWindow(dialog, QW_OWNER), dialog);
    WinSendDlgItemMsg(dialog, hours_field_id, EM_SETTEXTLIMIT, MPFROMSHORT(interval_field_limit),
                      MPVOID);
    WinSendDlgItemMsg(dialog, minutes_field_id, EM_SETTEXTLIMIT, MPFROMSHORT(interval_field_limit),
                      MPVOID);
    WinSendDlgItemMsg(dialog, report_file_field_id, EM_SETTEXTLIMIT,
                      MPFROMSHORT(report_file_field_limit), MPVOID);
    WinSetDlgItemText(dialog, hours_field_id, settings.hours);
    WinSetDlgItemText(dialog, minutes_field_id, settings.minutes);
    for (const CheckBox& box : check_boxes) {
        if (settings.*box.option) {
            // Boxes whose option is 0 get no message, so they rely on starting unchecked.
            WinSendDlgItemMsg(dialog, box.id, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        }
    }
    WinSetDlgItemText(dialog, report_file_field_id, settings.report_file);
    if (help_instance != 0) {
        WinAssociateHelpInstance(help_instance, dialog);
    } else {
        WinEnableWindow(WinWindowFromID(dialog, options_help_id), FALSE);
    }
}

void show_error(HWND dialog, const char* caption, const char* text) {
    WinMessageBox(HWND_DESKTOP, dialog, text, caption, 0, MB_OK | MB_ERROR);
}

// The number in the interval field id, or -1 after telling the user it is not one (the focus is
// then on the field). A text that reads as 0 without beginning with '0' is no number.
LONG interval_field(HWND dialog, USHORT id, char (&text)[interval_text_size]) {
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    const LONG number = leading_number(text);
    // An empty field is refused here: its first character is the terminating zero, not '0'. A
    // plain "0" passes, as one of the two fields may be 0.
    if ((text[0] != '0' && number == 0) || number < 0) {
        show_error(dialog, not_a_number_caption, not_a_number_text);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, id));
        return -1;
    }
    return number;
}

void on_ok(HWND dialog) {
    settings_changed = 1;
    for (const CheckBox& box : check_boxes) {
        settings.*box.option =
            SHORT1FROMMR(WinSendDlgItemMsg(dialog, box.id, BM_QUERYCHECK, MPVOID, MPVOID)) ? 1 : 0;
    }
    char minutes_text[interval_text_size];
    char hours_text[interval_text_size];
    const LONG minutes = interval_field(dialog, minutes_field_id, minutes_text);
    if (minutes < 0) {
        return;
    }
    const LONG hours = interval_field(dialog, hours_field_id, hours_text);
    if (hours < 0) {
        return;
    }
    const ULONG total = static_cast<ULONG>(minutes) + static_cast<ULONG>(hours) * 60u;
    if (total == 0) {
        show_error(dialog, total_too_small_caption, total_too_small_text);
        return;
    }
    std::memcpy(settings.minutes, minutes_text, sizeof minutes_text);
    std::memcpy(settings.hours, hours_text, sizeof hours_text);
    settings.hours_number = hours;
    interval_minutes = total;
    // A name the report cannot have (an empty field, a control character) leaves the default.
    char file[report_file_size];
    WinQueryDlgItemText(dialog, report_file_field_id, report_file_size, file);
    std::strcpy(settings.report_file,
                report_file_problem(file) == nullptr ? file : default_report_file);
    WinDismissDlg(dialog, 1);
}

}  // namespace

MRESULT OPTIONSDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            on_init(window);
            return nullptr;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case options_ok_id:
                    on_ok(window);
                    // Returns without the default processing, which would dismiss the dialog on
                    // any WM_COMMAND and so close it even after a failed check.
                    return nullptr;
                case DID_CANCEL:
                    // Goes on to WinDefDlgProc, which does the dismissing.
                    settings_changed = changed_at_open;
                    break;
                default:
                    break;
            }
            break;
        case WM_HELP:
            return on_dialog_help(window, options_help_id, mp1, mp2);
        default:
            break;
    }
    return WinDefDlgProc(window, message, mp1, mp2);
}
