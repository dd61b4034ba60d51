// SPDX-License-Identifier: MIT
// The Drives dialog and its system menu item (see drives_dialog.h).
#include "app/drives_dialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/center_window.h"
#include "app/dialog_help.h"
#include "app/drive_list.h"
#include "app/drive_presets.h"
#include "app/drives_file.h"
#include "app/extension_list.h"
#include "app/scan_control.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "app/system_menu_item.h"
#include "platform/kernel/drive_map.h"
#include "platform/window/directory_chooser.h"
#include "platform/window/win.h"

namespace {

// Runs a modal dialog that edits a working copy of the drive map and saves it on OK. WM_INITDLG
// fills the shared rows from the current map; from then on the rows are the truth, and the list
// box and fields only mirror them by index. Edits in the fields arrive as control notifications,
// change the selected row and redraw its line, while the buttons change the rows and refill the
// list. OK checks the rows, writes them, reloads the map and hands its results back through the
// caller's start structure, which on_drives reads once the dialog has ended with 1.
constexpr char first_letter = 'C';
constexpr char last_letter = 'Z';
// Characters, without the terminator: the entry field is limited to this, and on_directory_change
// reads into a buffer one byte larger, so a full field still fits.
constexpr SHORT directory_field_limit = 1023;
// Room for the text around the directory: a lead such as "C:  ", 1023 characters and the
// terminator take 1028 of the 1031 bytes.
constexpr size_t row_text_size = directory_field_limit + 8;

// The dialog's rows while it is open, in list order. The dialog is modal, so one copy serves.
struct Editing {
    std::vector<DriveEntry> rows;
    // Belongs to the caller and may be null; on_init and on_ok test it before use.
    DrivesDialogStart* start = nullptr;
    bool every_file = false;  // the last ready choice taken watches every file
    bool chose = false;       // a ready choice was taken
    bool filling = false;     // the procedure fills the fields: their notifications are not edits
};
Editing editing;

std::string row_text(const DriveEntry& row) {
    char text[row_text_size];
    std::snprintf(text, sizeof text, drive_row_format, row.letter, row.directory.c_str());
    return text;
}

// The index of the selected list line, which is also the index into editing.rows, or -1. The upper
// bound matters as well as the sign, because callers index the rows with the result unchecked.
LONG selected_row(HWND dialog) {
    const LONG index = LONGFROMLISTMR(WinSendDlgItemMsg(dialog, drives_list_id, LM_QUERYSELECTION,
                                                        MPFROMSSHORT(LIT_FIRST), MPVOID));
    return index >= 0 && index < static_cast<LONG>(editing.rows.size()) ? index : -1;
}

// The fields show the selected row; without one they are empty and disabled, as is Remove.
void show_selected_row(HWND dialog) {
    const LONG row = selected_row(dialog);
    // Setting the fields sends the same notifications as typing does. Without this flag they would
    // come back through on_control and be written into the row as if the user had made them.
    editing.filling = true;
    if (row >= 0) {
        // The letter box holds C: to Z: in order, so the item index is the distance from C: a row
        // with E selects item 2.
        WinSendDlgItemMsg(dialog, drive_letter_id, LM_SELECTITEM,
                          MPFROMSSHORT(static_cast<SHORT>(editing.rows[row].letter - first_letter)),
                          MPFROMSHORT(TRUE));
        WinSetDlgItemText(dialog, drive_directory_id, editing.rows[row].directory.c_str());
    } else {
        WinSetDlgItemText(dialog, drive_directory_id, "");
    }
    editing.filling = false;
    for (const USHORT id :
         {drive_letter_id, drive_directory_id, drive_choose_id, drive_remove_id}) {
        WinEnableWindow(WinWindowFromID(dialog, id), row >= 0 ? TRUE : FALSE);
    }
}

// The list gets a line per row, and row (if there is one) is selected.
void fill_rows(HWND dialog, LONG row) {
    WinSendDlgItemMsg(dialog, drives_list_id, LM_DELETEALL, MPVOID, MPVOID);
    for (const DriveEntry& entry : editing.rows) {
        const std::string text = row_text(entry);
        WinSendDlgItemMsg(dialog, drives_list_id, LM_INSERTITEM, MPFROMSSHORT(LIT_END),
                          MPFROMP(text.c_str()));
    }
    if (row >= 0 && row < static_cast<LONG>(editing.rows.size())) {
        WinSendDlgItemMsg(dialog, drives_list_id, LM_SELECTITEM, MPFROMLISTINDEX(row),
                          MPFROMSHORT(TRUE));
    }
    // Needed even though selecting a line notifies the dialog: with no row to select, this call is
    // what clears and disables the fields.
    show_selected_row(dialog);
}

// Replaces one line in place, so the list keeps its selection while the user types. The row must
// be a valid index.
void show_row_text(HWND dialog, LONG row) {
    const std::string text = row_text(editing.rows[row]);
    WinSendDlgItemMsg(dialog, drives_list_id, LM_SETITEMTEXT, MPFROMLISTINDEX(row),
                      MPFROMP(text.c_str()));
}

void tell(HWND dialog, const char* caption, const std::string& text) {
    WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), caption, 0, MB_OK | MB_ERROR);
}

void on_init(HWND dialog, DrivesDialogStart* start) {
    // The structure outlives the dialog, so rows and flags of an earlier run must go before
    // anything is filled in.
    editing = Editing{};
    editing.start = start;
    center_window(WinQueryWindow(dialog, QW_OWNER), dialog);
    const bool first_run = start != nullptr && start->first_run;
    WinSetDlgItemText(dialog, drives_purpose_id,
                      first_run ? drives_first_run_text : drives_purpose_text);
    // This order is what show_selected_row relies on when it turns a letter into an item index.
    for (char letter = first_letter; letter <= last_letter; ++letter) {
        const char text[] = {letter, ':', '\0'};
        WinSendDlgItemMsg(dialog, drive_letter_id, LM_INSERTITEM, MPFROMSSHORT(LIT_END),
                          MPFROMP(text));
    }
    WinSendDlgItemMsg(dialog, drive_directory_id, EM_SETTEXTLIMIT,
                      MPFROMSHORT(directory_field_limit), MPVOID);
    // Holding the shared pointer keeps this map alive for the whole loop, whatever becomes the
    // current one.
    const std::shared_ptr<const DriveMap> map = current_drive_map();
    for (char letter = first_letter; letter <= last_letter; ++letter) {
        // The roots are indexed from A, unlike the letter box: C is element 2 here but item 0
        // there.
        const std::string& root = map->roots[static_cast<size_t>(letter - 'A')];
        if (!root.empty()) {
            editing.rows.push_back(DriveEntry{letter, root});
        }
    }
    fill_rows(dialog, 0);
    if (help_instance != 0) {
        WinAssociateHelpInstance(help_instance, dialog);
    } else {
        WinEnableWindow(WinWindowFromID(dialog, drives_help_id), FALSE);
    }
}

// The letter typed or picked in the letter box, when it is one of C: to Z:.
void on_letter_change(HWND dialog) {
    const LONG row = selected_row(dialog);
    char text[4] = "";
    WinQueryDlgItemText(dialog, drive_letter_id, sizeof text, text);
    char letter = text[0];
    letter = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    // Text that is no usable letter, such as a field just emptied, leaves the row's old letter. A
    // letter another row already has is accepted here, so two rows can swap letters; OK refuses
    // the duplicate if it remains.
    if (editing.filling || row < 0 || letter < first_letter || letter > last_letter) {
        return;
    }
    editing.rows[row].letter = letter;
    show_row_text(dialog, row);
}

void on_directory_change(HWND dialog) {
    const LONG row = selected_row(dialog);
    // The row test also covers a notification that arrives while no line is selected, when there
    // is nothing to store the text in.
    if (editing.filling || row < 0) {
        return;
    }
    char text[directory_field_limit + 1] = "";
    WinQueryDlgItemText(dialog, drive_directory_id, sizeof text, text);
    editing.rows[row].directory = text;
    show_row_text(dialog, row);
}

// The first letter from C: that no row has, or 0.
char free_letter() {
    for (char letter = first_letter; letter <= last_letter; ++letter) {
        bool used = false;
        for (const DriveEntry& row : editing.rows) {
            used = used || row.letter == letter;
        }
        if (!used) {
            return letter;
        }
    }
    return 0;
}

void on_add(HWND dialog) {
    const char letter = free_letter();
    // All 24 letters from C to Z are taken, so a further row could have no letter of its own.
    if (letter == 0) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    // The directory starts empty, which drive_entries_problem refuses, so the new row must be
    // filled in or removed before OK succeeds.
    editing.rows.push_back(DriveEntry{letter, std::string()});
    fill_rows(dialog, static_cast<LONG>(editing.rows.size()) - 1);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, drive_directory_id));
}

void on_remove(HWND dialog) {
    const LONG row = selected_row(dialog);
    if (row < 0) {
        return;
    }
    editing.rows.erase(editing.rows.begin() + row);
    // Selects the row that moved up into the gap, or the new last one. Removing index 2 of three
    // rows selects 1; removing the only row gives -1, which fill_rows takes as no selection.
    fill_rows(dialog, row < static_cast<LONG>(editing.rows.size()) ? row : row - 1);
}

void on_choice(HWND dialog, DrivePreset preset) {
    DriveChoice choice = drive_choice(preset);
    // Tested before the rows are touched, so a choice that finds no directories leaves the user's
    // edits alone.
    if (choice.entries.empty()) {
        tell(dialog, no_own_programs_caption, no_own_programs_text);
        return;
    }
    // The choice replaces the rows rather than adding to them, but nothing reaches the file until
    // OK.
    editing.rows = std::move(choice.entries);
    editing.every_file = choice.every_file;
    editing.chose = true;
    fill_rows(dialog, 0);
}

void on_choose(HWND dialog) {
    const LONG row = selected_row(dialog);
    const HWND field = WinWindowFromID(dialog, drive_directory_id);
    if (row < 0) {
        return;
    }
    char title[64];
    std::snprintf(title, sizeof title, drive_chooser_title_format, editing.rows[row].letter);
    if (!winmodel::choose_directory(field, title)) {
        WinSetFocus(HWND_DESKTOP, field);
    }
}

void on_ok(HWND dialog) {
    // The steps run from cheapest to final, each only if no earlier one found a problem, so the
    // file is written only with valid rows and no scan in progress. Any problem leaves the dialog
    // open with its rows intact.
    std::string problem = drive_entries_problem(editing.rows);
    if (problem.empty() && scan_in_progress()) {
        problem = drives_scan_running_text;
    }
    if (problem.empty()) {
        problem = write_drives_ini(editing.rows);
    }
    if (!problem.empty()) {
        tell(dialog, drives_not_saved_caption, problem);
        return;
    }
    // Comes after the successful write and before the dialog ends, so that on_drives refills the
    // drive list from the new map.
    drive_map_reload();
    if (editing.start != nullptr) {
        editing.start->every_file = editing.every_file;
        editing.start->every_drive = editing.chose;
    }
    WinDismissDlg(dialog, 1);
}

void on_command(HWND dialog, USHORT command) {
    switch (command) {
        case drive_add_id:
            on_add(dialog);
            break;
        case drive_remove_id:
            on_remove(dialog);
            break;
        case drive_choose_id:
            on_choose(dialog);
            break;
        case system_programs_id:
            on_choice(dialog, DrivePreset::system);
            break;
        case own_programs_id:
            on_choice(dialog, DrivePreset::own);
            break;
        case whole_file_system_id:
            on_choice(dialog, DrivePreset::whole);
            break;
        case drives_ok_id:
            on_ok(dialog);
            break;
        default:
            break;
    }
}

bool on_control(HWND dialog, USHORT id, USHORT code) {
    if (id == drives_list_id && code == LN_SELECT && !editing.filling) {
        show_selected_row(dialog);
        return true;
    }
    // Picking from the list and typing in the entry field send different codes; both must reach
    // the row.
    if (id == drive_letter_id && (code == CBN_LBSELECT || code == CBN_EFCHANGE)) {
        on_letter_change(dialog);
        return true;
    }
    if (id == drive_directory_id && code == EN_CHANGE) {
        on_directory_change(dialog);
        return true;
    }
    return false;
}

}  // namespace

MRESULT DRIVESDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            on_init(window, static_cast<DrivesDialogStart*>(PVOIDFROMMP(mp2)));
            return nullptr;
        case WM_COMMAND:
            // Cancel falls through to WinDefDlgProc, which dismisses the dialog with DID_CANCEL.
            // The other commands must return here, because the default handling of WM_COMMAND
            // would close the dialog.
            if (SHORT1FROMMP(mp1) != DID_CANCEL) {
                on_command(window, SHORT1FROMMP(mp1));
                return nullptr;
            }
            break;
        case WM_CONTROL:
            if (on_control(window, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1))) {
                return nullptr;
            }
            break;
        case WM_HELP:
            return on_dialog_help(window, drives_help_id, mp1, mp2);
        default:
            break;
    }
    return WinDefDlgProc(window, message, mp1, mp2);
}

void add_drives_item(HWND dialog) {
    append_system_menu_item(dialog, drives_command, drives_item_text, false);
}

void on_drives(HWND dialog, bool first_run) {
    if (scan_in_progress()) {
        return;
    }
    DrivesDialogStart start;
    start.first_run = first_run;
    // The start structure can live on this stack frame because WinDlgBox returns only after the
    // dialog has ended. Its out fields count only when the result is 1.
    if (WinDlgBox(HWND_DESKTOP, dialog, DRIVESDLGPROC, 0, drives_dialog_id, &start) != 1) {
        return;
    }
    refill_drive_list(dialog, start.every_drive);
    if (start.every_file) {
        set_every_file_extension(dialog);
    }
}
