// SPDX-License-Identifier: MIT
// The extension list and Add/Del (see extension_list.h).
#include "app/extension_list.h"

#include "app/settings.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "platform/window/win.h"

namespace {

// Keeps the combo box of extensions and the settings' extension table in step. At the start the
// table fills the list; after that the list leads, and each change to it is copied back whole by
// take_extensions_from_list. Add/Del and the every-file choice both mark the settings as changed,
// but saving them is left to others. The length here limits the entry field and sizes the buffer
// that reads it.
constexpr SHORT extension_length = 3;

SHORT send_short(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
    return SHORTFROMMR(WinSendDlgItemMsg(dialog, extension_combo_id, message, mp1, mp2));
}

// The settings' extension table and count become the items of the list.
void take_extensions_from_list(HWND dialog) {
    const SHORT count = send_short(dialog, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
    // The count doubles as the write position, so it restarts at zero and ends as the number of
    // items copied, never above max_extensions.
    settings.extension_count = 0;
    for (SHORT i = 0; i < count && settings.extension_count < max_extensions; ++i) {
        char* text = settings.extensions[settings.extension_count++];
        // Leaves an empty string rather than the previous extension if the query stores nothing.
        text[0] = '\0';
        send_short(dialog, LM_QUERYITEMTEXT,
                   MPFROM2SHORT(static_cast<USHORT>(i), static_cast<USHORT>(extension_size)),
                   MPFROMP(text));
    }
}

void tell(HWND dialog, const char* caption, const char* text, ULONG icon) {
    WinMessageBox(HWND_DESKTOP, dialog, text, caption, 0, MB_OK | icon);
}

}  // namespace

void fill_extension_list(HWND dialog) {
    send_short(dialog, EM_SETTEXTLIMIT, MPFROMSHORT(extension_length), MPVOID);
    // The second bound keeps the loop inside the table even if the count in the settings is too
    // large.
    for (USHORT i = 0; i < settings.extension_count && i < max_extensions; ++i) {
        send_short(dialog, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(settings.extensions[i]));
    }
    send_short(dialog, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE));
}

void on_add_delete(HWND dialog) {
    settings_changed = 1;
    char text[extension_length + 1] = "";
    WinQueryDlgItemText(dialog, extension_combo_id, sizeof text, text);
    if (text[0] == '\0') {
        return;
    }
    const SHORT count = send_short(dialog, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
    const SHORT found =
        send_short(dialog, LM_SEARCHSTRING,
                   MPFROM2SHORT(LSS_PREFIX | LSS_CASESENSITIVE, static_cast<USHORT>(LIT_FIRST)),
                   MPFROMP(text));
    if (found < 0) {
        if (count >= static_cast<SHORT>(max_extensions)) {
            tell(dialog, too_many_extensions_caption, too_many_extensions_text, MB_ERROR);
            return;
        }
        send_short(dialog, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(text));
        take_extensions_from_list(dialog);
        tell(dialog, extension_added_caption, extension_added_text, MB_INFORMATION);
        return;
    }
    // Refused before the question is asked, so the list always keeps an extension for the scan
    // settings.
    if (count <= 1) {
        tell(dialog, last_extension_caption, last_extension_text, MB_ERROR);
        return;
    }
    if (WinMessageBox(HWND_DESKTOP, dialog, confirm_deletion_text, confirm_deletion_caption, 0,
                      MB_YESNO | MB_ICONQUESTION) == MBID_YES) {
        send_short(dialog, LM_DELETEITEM, MPFROMSSHORT(found), MPVOID);
        // Deleting the item may take the selection with it, so the first remaining one is
        // selected.
        send_short(dialog, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE));
        take_extensions_from_list(dialog);
    }
}

void set_every_file_extension(HWND dialog) {
    settings_changed = 1;
    send_short(dialog, LM_DELETEALL, MPVOID, MPVOID);
    send_short(dialog, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(every_file_extension));
    send_short(dialog, LM_SELECTITEM, MPFROMSSHORT(0), MPFROMSHORT(TRUE));
    // Last, because it copies what the list holds now; before the insertion it would store an
    // empty table.
    take_extensions_from_list(dialog);
}
