// The drive list of the main dialog (see drive_list.h).
#include "app/drive_list.h"

#include "app/platform/kernel/dos.h"
#include "app/platform/window/win.h"
#include "app/settings.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"

namespace {

constexpr int first_offered_drive = 2;  // bit 2 is C:
constexpr int last_offered_drive = 25;  // bit 25 is Z:

}  // namespace

void fill_drive_list(HWND dialog) {
    USHORT current = 0;
    ULONG drives = 0;
    if (DosQCurDisk(&current, &drives) != NO_ERROR) {
        return;
    }
    for (int drive = first_offered_drive; drive <= last_offered_drive; ++drive) {
        if (drives & (1ul << drive)) {
            const char item[] = {'[', '-', static_cast<char>('A' + drive), '-', ']', '\0'};
            WinSendDlgItemMsg(dialog, drive_list_id, LM_INSERTITEM, MPFROMSSHORT(LIT_END),
                              MPFROMP(item));
        }
    }
}

void on_drive_selection(HWND dialog) {
    const SHORT first = SHORTFROMMR(WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYSELECTION,
                                                      MPFROMSSHORT(LIT_FIRST), MPVOID));
    if (first < 0) {
        WinMessageBox(HWND_DESKTOP, dialog, no_drive_text, no_drive_caption, 0, MB_OK | MB_ERROR);
        WinSendDlgItemMsg(dialog, drive_list_id, LM_SELECTITEM,
                          MPFROMSSHORT(static_cast<SHORT>(last_drive_index)), MPFROMSHORT(TRUE));
    } else {
        last_drive_index = static_cast<USHORT>(first);
    }
    stored_drives_not_mapped.clear();
    settings_changed = 1;
}
