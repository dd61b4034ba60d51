// The About box and its system menu item (see about_dialog.h).
#include "app/about_dialog.h"

#include "app/center_window.h"
#include "app/shell_ids.h"
#include "app/shell_texts.h"
#include "platform/window/win.h"

MRESULT ABOUTDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            center_window(WinQueryWindow(window, QW_OWNER), window);
            return nullptr;
        case WM_COMMAND:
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
    const HWND system_menu = WinWindowFromID(dialog, FID_SYSMENU);
    if (system_menu == 0) {
        return;
    }
    const USHORT pull_down_id =
        SHORT1FROMMR(WinSendMsg(system_menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    MENUITEM pull_down{};
    if (!WinSendMsg(system_menu, MM_QUERYITEM, MPFROM2SHORT(pull_down_id, FALSE),
                    MPFROMP(&pull_down)) ||
        pull_down.hwndSubMenu == 0) {
        return;
    }
    MENUITEM separator{MIT_END, MIS_SEPARATOR, 0, 0, 0, 0};
    WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&separator), MPVOID);
    MENUITEM about{MIT_END, MIS_TEXT, 0, about_command, 0, 0};
    WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&about), MPFROMP(about_item_text));
}
