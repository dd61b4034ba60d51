// SPDX-License-Identifier: MIT
// The window's "Accept package changes" command (see accept_packages_command.h).
#include "app/accept_packages_command.h"

#include "app/package_acceptance.h"
#include "app/scan_control.h"
#include "app/shell_ids.h"
#include "app/shell_texts.h"
#include "app/system_menu_item.h"
#include "platform/window/win.h"

// Offers one command in two menus, with the same id and text, and runs it as a Start with package
// acceptance switched on around it.
void add_accept_packages_item(HWND dialog) {
    append_system_menu_item(dialog, accept_packages_command, accept_packages_item_text, false);
}

BOOL query_accept_packages_command(HWND dialog, HWND list, LISTCOMMAND* query) {
    // A zero list is refused first: WinWindowFromID gives 0 when the dialog has no such child, and
    // the two would compare equal.
    if (query == nullptr || list == 0 || list != WinWindowFromID(dialog, error_list_id)) {
        return FALSE;
    }
    query->command = accept_packages_command;
    query->text = accept_packages_item_text;
    query->enabled = !scan_in_progress();
    return TRUE;
}

void on_accept_packages(HWND dialog) {
    if (scan_in_progress()) {
        return;
    }
    // Set before on_start, so that the scan finds the acceptance on from its beginning.
    accept_packages_in_one_scan(true);
    on_start(dialog);
    if (!scan_in_progress()) {
        accept_packages_in_one_scan(false);
    }
}
