// SPDX-License-Identifier: MIT
// The About box and its system menu item (see about_dialog.h).
#include "app/about_dialog.h"

#include "app/center_window.h"
#include "app/shell_ids.h"
#include "app/shell_texts.h"
#include "app/system_menu_item.h"
#include "platform/window/win.h"

// Centres the box over its owner as it opens, or over the screen if it has none, and closes it on
// OK; every other message, other commands included, falls through to WinDefDlgProc.
MRESULT ABOUTDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            center_window(WinQueryWindow(window, QW_OWNER), window);
            return nullptr;
        case WM_COMMAND:
            // Any other command id leaves the switch and gets the default handling.
            if (SHORT1FROMMP(mp1) == about_ok_id) {
                WinDismissDlg(window, 1);
                return nullptr;
            }
            break;
        default:
            break;
    }
    return WinDefDlgProc(window, message, mp1, mp2);
}

void add_about_item(HWND dialog) {
    append_system_menu_item(dialog, about_command, about_item_text, true);
}
