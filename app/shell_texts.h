// SPDX-License-Identifier: MIT
// The texts the application shell shows: message box captions and texts, list lines, countdown
// texts and time formats, spelled exactly as the program shows them. The scan engine's own lines
// are in scan/scan_texts.h.
#pragma once

#include <cinttypes>

// --- Start-up ---
constexpr const char* one_copy_caption = "One Copy allowed";
constexpr const char* one_copy_text = "Only one copy of FILEWARD can be run";
constexpr const char* help_window_title = "FILEWARD Help";
constexpr const char* help_library_name = "FILEWARD.HLP";
constexpr const char* single_instance_semaphore = "\\sem\\fileward.sem";
constexpr const char* lock_file_refused_caption = "Lock file refused";
// Standard error, when the runtime lock's directory cannot be used (its problem goes in front).
constexpr const char* lock_directory_unusable_text =
    ": the run goes on without the runtime lock, the index lock alone keeps a second copy out";
// Standard error, when no display is there and no option could ever start a scan.
constexpr const char* nothing_to_do_text =
    "fileward: there is no display, and neither the Start option nor the timer is on, so there "
    "is nothing to do: run it where DISPLAY or WAYLAND_DISPLAY is set to get the window, or set "
    "Start=1 (with End=1 to end after the scan) or Timer=1 in the [FILEWARD] section of "
    "profile.ini in the configuration directory for an unattended run.\n";
// The window program (window_program.h), and standard error when a run on a display cannot have
// it; the run goes on with the terminal view or without a view.
constexpr const char* window_program_name = "fileward-window";
constexpr const char* window_not_installed_text =
    "fileward: the window is not installed, so this run goes on without it: install the package "
    "fileward-gui (apt install fileward-gui) to get the window\n";
constexpr const char* window_not_started_format =
    "fileward: the window program %s cannot be started (%s), so this run goes on without it\n";
// The program's name in the terminal view's notice of a terminal too small for its windows.
constexpr const char* program_title = "Fileward";
// Standard error, when the terminal view cannot take the terminal: why, then for a run for a
// person terminal_view_not_used_text, for --terminal "--terminal: " in front. The terminal
// type's own name goes between the two parts of a type's sentence.
constexpr const char* terminal_not_usable_text =
    "standard input and output are not a terminal the terminal view can use";
constexpr const char* terminal_view_not_built_text =
    "this program is built without the terminal view";
constexpr const char* terminal_no_type_text =
    "TERM is empty or not set, so the terminal's type is unknown";
constexpr const char* terminal_type_text = "the terminal type TERM=";
constexpr const char* terminal_type_unknown_text = " is not known to terminfo";
constexpr const char* terminal_type_no_cursor_text =
    " cannot place the cursor, so the window cannot be drawn on it";
constexpr const char* terminal_view_not_used_text =
    ": this run goes on without the terminal view, as without a terminal";
// The keys of the main window, shown where its status bar is until the first scan's progress
// (the terminal view's bottom line): each names a key the window takes, its mnemonics as the
// main window's template underlines them.
constexpr const char* main_window_key_hints =
    "F1 Help  Tab Next  Alt+S Start  Alt+O Options  Alt+E Exit";

// Standard error and a message box, when drives.ini or profile.ini cannot be used (the
// problem's own sentence goes in front).
constexpr const char* drive_map_unusable_caption = "Drive map not usable";
constexpr const char* drive_map_unusable_text =
    ". Nothing is scanned until it is mended, or removed to use the default drives.";
constexpr const char* profile_unreadable_caption = "Settings cannot be read";
constexpr const char* profile_unreadable_text =
    " cannot be read: the default settings serve this run, and the file is not rewritten";

// Standard error, for a profile value that cannot be used (app/profile_values.h): the key, why
// not, and what serves in its place.
constexpr const char* profile_value_format = "fileward: the profile's %s %s: %s\n";
constexpr const char* profile_value_empty = "is empty";
constexpr const char* profile_file_too_long = "is longer than 254 characters";
constexpr const char* profile_value_control = "holds a control character";
constexpr const char* profile_extension_unusable =
    "is not an extension (1 to 3 characters, no blank, dot or slash)";
constexpr const char* profile_drives_unusable = "is not a list of at most 26 drive letters A to Z";
constexpr const char* profile_count_unusable = "is not a count of extensions";
constexpr const char* profile_count_too_large = "is more than 30";
constexpr const char* profile_key_missing = "is missing";
constexpr const char* profile_keys_missing = "are missing";  // "EXT3, EXT4 are missing"
constexpr const char* profile_file_instead = "the report file FILEWARD.RPT serves instead";
constexpr const char* profile_no_extension = "no extension is read";
constexpr const char* profile_first_extensions = "EXT0 to EXT29 are read";
constexpr const char* profile_extension_left_out = "left out";
constexpr const char* profile_every_drive = "every drive is selected";
constexpr const char* profile_jobs_unusable = "is not a number of readers from 1 to 32";
constexpr const char* profile_jobs_automatic = "the number of processors decides";
// Standard error, for a profile that is damaged in places (the file's name goes in front).
constexpr const char* profile_damaged_text =
    " is damaged (a line with a NUL byte, without '=' or before any section, or more than 1 MiB): "
    "what cannot be read is left out";

// Standard error, when root refuses its working directory (app/working_directory_check.h); the
// directory and its mode go in front.
constexpr const char* working_directory_refused_text =
    ") can be written by other users: as root, work in a directory only root can write, such as "
    "-C /var/lib/fileward";

// --- Main window: Add/Del ---
constexpr const char* extension_added_caption = " ";
constexpr const char* extension_added_text = "Extension added";
constexpr const char* last_extension_caption = "Must have at least 1 extension";
constexpr const char* last_extension_text = "There has to be at least 1 extension";
constexpr const char* confirm_deletion_caption = "Confirm Deletion";
constexpr const char* confirm_deletion_text = "Are you sure you want to delete this extension?";
constexpr const char* too_many_extensions_caption = "Too many extensions";
constexpr const char* too_many_extensions_text = "There can be at most 30 extensions";

// --- Main window: drives ---
constexpr const char* no_drive_caption = "A drive must be selected";
constexpr const char* no_drive_text = "You must have selected at least 1 drive";

// --- Main window: Exit ---
constexpr const char* save_changes_caption = "Save Changes";
constexpr const char* save_changes_text = "Do you want to save your changes?";
constexpr const char* exiting_caption = "Exiting Fileward";
constexpr const char* exiting_text = "Do you really want to exit?";

// The message box when the settings could not be saved (OK with the error icon).
constexpr const char* save_failed_caption = "Settings not saved";
constexpr const char* save_failed_text = "The settings could not be written to the profile";

// --- Moving the index to the user data directory ---
// The status line is the text, the home directory, " to " and the user data directory.
constexpr const char* moved_text = "The index and its copies were moved from ";
constexpr const char* link_moved_text = "The link to the index was moved from ";
constexpr const char* not_moved_caption = "Index not moved";

// --- System menu ---
constexpr const char* about_item_text = "A~bout...";
constexpr const char* accept_packages_item_text = "Accept ~package changes";

// --- Drives dialog ---
constexpr const char* drives_item_text = "~Drives...";
// The dialog's first line: what it is for, and on the first run (no drives.ini) what to do.
constexpr const char* drives_purpose_text =
    "Each drive letter stands for a directory that Fileward watches.";
constexpr const char* drives_first_run_text =
    "First run: choose the directories to watch, or Cancel to watch /.";
// A row of the dialog's drive list: the letter, a colon, two blanks and the directory.
constexpr const char* drive_row_format = "%c:  %s";
// The extension a ready choice that watches every file leaves in the extension list.
constexpr const char* every_file_extension = "*";
// The folder chooser's title; the drive letter goes in.
constexpr const char* drive_chooser_title_format = "Directory of drive %c:";
constexpr const char* drives_not_saved_caption = "Drives not saved";
constexpr const char* drives_scan_running_text = "The drives cannot be changed while a scan runs.";
constexpr const char* no_drive_entry_text = "At least one drive needs a directory.";
constexpr const char* drive_letter_range_text = "Only the drives C: to Z: can be mapped.";
// The drive ("D:") goes between the parts of these.
constexpr const char* drive_map_twice_format = "Drive %s is given twice.";
constexpr const char* drive_not_absolute_format =
    "The directory of drive %s must be an absolute path.";
constexpr const char* drive_line_break_format =
    "The directory of drive %s cannot hold a line break.";
constexpr const char* drives_no_home_text =
    "The drives cannot be saved: no home directory is known for the configuration directory.";
// After the path of drives.ini.
constexpr const char* drives_too_long_text = " is longer than 64 KiB, so it is not replaced.";
constexpr const char* drives_unreadable_text =
    " cannot be read, or is not a regular file, so it is not replaced.";
// After a directory: why it cannot be made follows.
constexpr const char* directory_not_made_text = " cannot be made: ";
// The "My programs" choice found none of its directories.
constexpr const char* no_own_programs_caption = "No programs of your own";
constexpr const char* no_own_programs_text =
    "None of ~/bin, ~/.local/bin, ~/.local/lib and ~/Applications exists.";

// --- Options dialog ---
constexpr const char* not_a_number_caption = "Not a valid number";
constexpr const char* not_a_number_text = "Enter a valid number from 0 - 99";
constexpr const char* total_too_small_caption = "Total is too small";
constexpr const char* total_too_small_text = "Total of hours and minutes must be more than 0";

// --- Scan control ---
// The index's open and close texts are the scan engine's (scan/scan_texts.h).
constexpr const char* scan_running_text = "A Checksum scan is running";
constexpr const char* cancel_line = "Checksum halted - Cancel has been pressed";
constexpr const char* report_failed_line = "ERROR: Could not open report file";
// What a run could not scan with or could not write, after "fileward: " on standard error and in
// the exit status line: a subject, the file's shown name, what went wrong with it, and the
// refusal of the program's own file in parentheses where there was one.
constexpr const char* index_subject = "the index ";
constexpr const char* backup_subject = "the last good copy ";
constexpr const char* report_subject = "the report ";
constexpr const char* json_report_subject = "the JSON report ";
constexpr const char* not_regular_text = " is not a regular file";
constexpr const char* not_read_write_text = " cannot be read and written";
constexpr const char* no_work_copy_text =
    " could not be opened, and its directory cannot be written to make its work copy";
constexpr const char* not_opened_text = " could not be opened or created";
constexpr const char* not_written_back_text = " could not be written back";
constexpr const char* not_written_text = " could not be written";
// A --json or --metrics target that names one of the program's own files.
constexpr const char* json_target_own_file_text = " is one of the program's own files";
// Why a scan could not start at all.
constexpr const char* index_library_failed_text = "the index library could not be started";
constexpr const char* no_extension_text = "there is no extension to scan";
constexpr const char* no_scan_thread_text = "no scan thread could be started";
// Standard error, after "fileward: ", when --journal is given and no journal takes entries; the
// journal's socket and the reason follow, then ")".
constexpr const char* no_journal_text =
    "--journal: no findings are sent to the journal, as no journal runs here (";
// The metrics file (--metrics): its subject, as the subjects above; on standard error at the
// start of the run, a directory that does not exist (the directory's name follows).
constexpr const char* metrics_subject = "the metrics file ";
constexpr const char* metrics_no_directory_text =
    "--metrics: no metrics are written, as their directory does not exist: ";
// Standard error, after "fileward: ": a scan that did not run to its end (also in the exit status
// line), a damaged index that no good last copy could replace (also the JSON report's error
// record), and an index restored from that copy (the JSON notice has the status line).
constexpr const char* scan_stopped_text = "the scan was stopped before it finished";
constexpr const char* baseline_lost_text = "the baseline was lost: every file is entered as new";
constexpr const char* index_restored_text =
    "the index was damaged and has been restored from its last good copy";
constexpr const char* index_missing_restored_text =
    "the index was missing and has been restored from its last good copy";
// The finding lines of --scan and the notification (app/finding_lines.h): a failure's line
// gives its host path, the separator and the words of its error line, without one of these in
// front.
constexpr const char* finding_line_error_separator = ": ";
constexpr const char* error_line_prefixes[] = {"ERROR: ", "ERROR - "};
// strftime formats of the scan's start and end lines (the end line has two blanks before %p).
constexpr const char* scan_started_format = "Scan started at %I:%M %p on %m/%d";
constexpr const char* scan_ended_format = "Scan ended at %I:%M  %p on %m/%d";

// --- Countdown ---
constexpr const char* countdown_format = "A scan will begin in %lu hours and %lu minutes";
constexpr const char* timer_off_text = "The timer is not enabled";

// --- Beside the dialogs: the tray icon and the desktop notification (app/view_notices.h) ---
constexpr const char* program_name_prefix = "Fileward: ";
constexpr const char* next_scan_format = "Next scan in %" PRId64 ":%02" PRId64;
constexpr const char* notice_changed_one = "changed file";
constexpr const char* notice_changed_many = "changed files";
constexpr const char* notice_removed_one = "removed file";
constexpr const char* notice_removed_many = "removed files";
constexpr const char* notice_failure_one = "failure";
constexpr const char* notice_failure_many = "failures";
constexpr const char* notice_more_format = "and %" PRId64 " more";
// Once the scan's findings were put to a package database, the notification leads with those it
// does not explain: "Fileward: 1 changed file not explained by packages, 1 failure; 2 changed
// files explained by packages".
constexpr const char* notice_not_explained_text = " not explained by packages";
constexpr const char* notice_explained_separator = "; ";

// --- Report file ---
constexpr const char* report_rule = "---------------";
constexpr const char* report_errors_header = "Error Messages: ";
constexpr const char* report_status_header = "Status Messages: ";

// --- Package facts (app/package_facts.h) ---
// In the finding lines after the path, in parentheses: "(login 1:4.13-1, matches the package)",
// "(no package)"; ", accepted" after a finding --accept-packaged took into the index.
constexpr const char* no_package_text = "no package";
constexpr const char* package_matches_text = "matches the package";
constexpr const char* package_differs_text = "DOES NOT MATCH the package";
constexpr const char* package_still_lists_text = "still listed by the package";
constexpr const char* package_no_sum_text = "no MD5 sum in the package";
constexpr const char* package_accepted_text = "accepted";
// The summary line: "1 changed (1 explained by packages)" and, with --accept-packaged, "2
// accepted" after the failures.
constexpr const char* explained_by_packages_text = " explained by packages";
constexpr const char* accepted_count_text = " accepted";
// Standard error, after "fileward: ": the package database named could not be read.
constexpr const char* no_package_database_text = "no package facts: ";
