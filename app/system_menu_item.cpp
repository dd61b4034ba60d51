// SPDX-License-Identifier: MIT
// The program's own system menu items (see system_menu_item.h).
#include "app/system_menu_item.h"

#include "platform/window/win.h"

// Items go into the pull-down under the system menu's first entry, found by position and then
// queried for its submenu; a dialog lacking either is left unchanged.
void append_system_menu_item(HWND dialog, USHORT command, const char* text, bool separated) {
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
    // Both inserts use MIT_END, so the separator must go in first to stand above the item.
    if (separated) {
        MENUITEM separator{MIT_END, MIS_SEPARATOR, 0, 0, 0, 0};
        WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&separator), MPVOID);
    }
    MENUITEM item{MIT_END, MIS_TEXT, 0, command, 0, 0};
    WinSendMsg(pull_down.hwndSubMenu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text));
}

void enable_system_menu_item(HWND dialog, USHORT command, bool enabled) {
    // TRUE extends the search to submenus, where the item sits; the mask confines the change to
    // MIA_DISABLED.
    WinSendMsg(WinWindowFromID(dialog, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(command, TRUE),
               MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}
