// SPDX-License-Identifier: MIT
// WM_HELP of the program's dialogs (see dialog_help.h).
#include "app/dialog_help.h"

#include "app/shell_state.h"
#include "platform/window/win.h"

// Sends help for the dialog's own button, recognised by the id in mp1, to the shared help
// instance, and leaves other sources to the default procedure.
MRESULT on_dialog_help(HWND dialog, USHORT help_button, MPARAM mp1, MPARAM mp2) {
    if (help_instance == 0) {
        return nullptr;
    }
    if (SHORT1FROMMP(mp1) == help_button) {
        return WinSendMsg(help_instance, HM_EXT_HELP, MPVOID, MPVOID);
    }
    return WinDefDlgProc(dialog, WM_HELP, mp1, mp2);
}
