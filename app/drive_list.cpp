// SPDX-License-Identifier: MIT
// The drive list of the main dialog (see drive_list.h).
#include "app/drive_list.h"

#include <string>

#include "app/settings.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "platform/kernel/dos.h"
#include "platform/window/win.h"

namespace {

// Fills the list from the system's drive map and keeps a selection in it. A refill carries the
// selection over by drive letter, because positions shift when drives come or go. last_drive_index
// remembers the first selected item, which on_drive_selection falls back on when the user clears
// the last one, so both paths must keep it current.
constexpr int first_offered_drive = 2;  // bit 2 is C:
constexpr int last_offered_drive = 25;  // bit 25 is Z:

void select_drive(HWND dialog, SHORT index) {
    WinSendDlgItemMsg(dialog, drive_list_id, LM_SELECTITEM, MPFROMSSHORT(index), MPFROMSHORT(TRUE));
}

}  // namespace

void fill_drive_list(HWND dialog) {
    USHORT current = 0;
    ULONG drives = 0;
    if (DosQCurDisk(&current, &drives) != NO_ERROR) {
        return;
    }
    for (int drive = first_offered_drive; drive <= last_offered_drive; ++drive) {
        // Bit 0 stands for A:, so bit 3 gives 'A' + 3 and the item "[-D-]".
        if (drives & (1ul << drive)) {
            const char item[] = {'[', '-', static_cast<char>('A' + drive), '-', ']', '\0'};
            WinSendDlgItemMsg(dialog, drive_list_id, LM_INSERTITEM, MPFROMSSHORT(LIT_END),
                              MPFROMP(item));
        }
    }
}

void refill_drive_list(HWND dialog, bool every_drive) {
    // Must be read before the list is emptied: it decides what is selected again and whether the
    // settings changed.
    const std::string selected = selected_drive_letters(dialog);
    const USHORT ready = drive_list_ready;
    drive_list_ready = 0;  // the selections below are not the user's
    WinSendDlgItemMsg(dialog, drive_list_id, LM_DELETEALL, MPVOID, MPVOID);
    fill_drive_list(dialog);
    const SHORT count =
        SHORTFROMMR(WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    SHORT first = -1;
    for (SHORT index = 0; index < count; ++index) {
        char item[8] = {};
        WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYITEMTEXT,
                          MPFROM2SHORT(static_cast<USHORT>(index), sizeof item), MPFROMP(item));
        // The letter is the third character of "[-C-]"; an item whose text did not arrive leaves
        // the zeroed buffer and is skipped.
        if (item[2] != '\0' && (every_drive || selected.find(item[2]) != std::string::npos)) {
            select_drive(dialog, index);
            first = first < 0 ? index : first;
        }
    }
    // With D and E selected and D gone, E is found again at index 1 and this is skipped; had only
    // D been selected, the first item would be taken.
    if (first < 0 && count > 0) {
        select_drive(dialog, 0);
        first = 0;
    }
    last_drive_index = static_cast<USHORT>(first < 0 ? 0 : first);
    // Puts back the earlier value rather than 1, so a refill made before the list was ready does
    // not mark it ready.
    drive_list_ready = ready;
    if (selected_drive_letters(dialog) != selected) {
        settings_changed = 1;
    }
}

void on_drive_selection(HWND dialog) {
    const SHORT first = SHORTFROMMR(WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYSELECTION,
                                                      MPFROMSSHORT(LIT_FIRST), MPVOID));
    // A negative index means that no item is selected.
    if (first < 0) {
        WinMessageBox(HWND_DESKTOP, dialog, no_drive_text, no_drive_caption, 0, MB_OK | MB_ERROR);
        select_drive(dialog, static_cast<SHORT>(last_drive_index));
    } else {
        last_drive_index = static_cast<USHORT>(first);
    }
    stored_drives_not_mapped.clear();
    settings_changed = 1;
}
