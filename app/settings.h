// SPDX-License-Identifier: MIT
// The program's options: the Settings record, read from the user profile once while the main
// window initialises (load_settings) and written back when the user saves at Exit
// (save_settings). The Options dialog and Add/Del change it in memory.
//
// Profile entries, application name "FILEWARD", one text per key:
//
//   key          stored form                         when missing
//   MinInterval  decimal text                        "30"
//   HrsInterval  decimal text                        "1"
//   Timer, Replace, Report, Append, Start, End, Hidden
//                "1" on, "0" off (only a first '1' reads as on)   off
//   File         the report file name                "FILEWARD.RPT"
//   NumOfExt     decimal count of EXT0, EXT1, ...    3, with EXE, DLL, SYS
//   EXT<i>       one extension, i in decimal         "X"
//   Drives       the letters of the selected drives in list order, or "1" for every drive
//   Jobs         read here, never written: see reader_jobs.h
//
// Each key but Drives is asked for with the default "X", and a value equal to "X" counts as
// missing (so a stored XYZ or XREPORT.TXT is read as it is). EXT keys at or beyond NumOfExt stay
// in the profile unread.
//
// Threads: everything here belongs to the main thread; the scan threads never read it (they read
// scan_job.replace, which the Start command takes from the Replace flag).
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"
#include "platform/window/win_types.h"

constexpr USHORT max_extensions = 30;                        // room in the extension table
constexpr size_t interval_text_size = 6;                     // 5 characters and the terminator
constexpr size_t report_file_size = 255;                     // 254 characters and the terminator
constexpr size_t extension_size = 4;                         // 3 characters and the terminator
constexpr const char* default_report_file = "FILEWARD.RPT";  // File when missing or unusable

// The application of the entries above, the default each key is asked for with, and File's key;
// user_data_move.cpp reads File as load_settings does.
constexpr const char* profile_application = "FILEWARD";
constexpr const char* missing_entry = "X";
constexpr const char* report_file_key = "File";

struct Settings {
    char minutes[interval_text_size];  // interval minutes, decimal text
    char hours[interval_text_size];    // interval hours, decimal text
    LONG hours_number;                 // hours as read from the text
    USHORT timer;                      // countdown on; every flag: 0 off, anything else on
    USHORT replace;                    // replace changed CRCs in the index
    USHORT report;                     // write the report file at the end of a scan
    USHORT append;                     // append to the report file instead of overwriting it
    USHORT start;                      // scan when the program starts
    USHORT end;                        // end the program when a scan ends
    USHORT hidden;                     // also walk names beginning with '.'
    char report_file[report_file_size];
    USHORT extension_count;  // entries of extensions in use, 0 .. max_extensions
    char extensions[max_extensions][extension_size];  // in list order, NUL-terminated
};

// The one options record. Main thread only.
extern Settings settings;

// The scan interval in minutes: minutes + hours × 60 of the settings, unsigned. Set by
// load_settings and the Options dialog; read by the countdown timer.
extern ULONG interval_minutes;

// The letters of the Drives entry that were left unselected because the drive list has no such
// drive (the drive map does not have it), in stored order. Set by load_settings; cleared when the
// user changes the drive selection; every Start lists each as a drive that is not available.
extern std::string stored_drives_not_mapped;

// The drive letters of the selected items of the drive list of dialog ("[-C-]" gives C), in list
// order: what save_settings stores as Drives and what a Start scans.
std::string selected_drive_letters(HWND dialog);

// Ids of the controls of the main dialog that the settings read and select.
constexpr USHORT drive_list_id = 101;       // list box of the drives, items "[-C-]"
constexpr USHORT extension_combo_id = 120;  // combo box of the extensions

// The leading decimal number of text: blanks, then an optional sign, then digits up to the first
// other character; 0 when there are none. Stops growing past 99,999,999 instead of overflowing.
// The interval texts of the profile and of the Options dialog are read with it.
LONG leading_number(const char* text);

// Fills settings and interval_minutes from the profile and selects the stored drives in the drive
// list of dialog, which must already be filled: every item for a Drives value beginning with '1';
// otherwise, walking the items in order with a position in the stored letters, each item whose
// drive letter (the third character of its text) is the letter at the position, which then moves
// on; the stored letters left over that no item has go into stored_drives_not_mapped. A stored
// count above max_extensions loads the first max_extensions extensions; a count that is negative or
// not a number loads none.
void load_settings(HWND dialog);

// Results of save_settings.
constexpr USHORT SAVE_SETTINGS_DONE = 0;    // every entry is in the profile
constexpr USHORT SAVE_SETTINGS_FAILED = 1;  // a profile write failed; the entries after it were
                                            // not written

// Writes the options to the profile: the interval texts given, the seven flags, the report file
// name, the extensions (the first max_extensions items of the extension combo box of dialog,
// each cut to 3 characters; they also become the extension table) and the letters of the
// selected items of the drive list. The End flag is then off in memory, whatever the result, so
// the next Exit asks before it ends the program.
USHORT save_settings(const char* minutes_text, const char* hours_text, HWND dialog);
