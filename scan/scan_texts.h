// SPDX-License-Identifier: MIT
// The texts the scan engine puts into the main window's lists, and the texts the main window
// shows for the index's open and close results, spelled exactly as the program shows them
// (trailing and double blanks included). %s stands for the file's name, or for the full path in
// created_line, each in its shown form (shown_name.h).
#pragma once

// --- Scan threads ---
constexpr const char* thread_started_prefix = "Thread started for ";    // + the pattern
constexpr const char* thread_finished_prefix = "Finished thread for ";  // + the pattern
constexpr const char* thread_finished_count = " - ";                    // + the file count
constexpr const char* thread_finished_suffix = " files scanned";

// --- Files that cannot be read ---
constexpr const char* open_failed_line = "Unable to open file %s";
constexpr const char* read_failed_line = "Unable to allocate memory to read %s";
// A name listed as a regular file that, when it was opened, was a symbolic link or not a regular
// file any more: it was swapped while the scan ran, and nothing was read through it.
constexpr const char* changed_file_line = "ERROR: The file changed while it was being checked: %s";
// A path longer than the longest key the index takes: never read, never entered.
constexpr const char* name_too_long_line = "ERROR: The name is too long for the index: %s";

// --- Directories and drives that cannot be walked: the error-list line after the directory's
// own line, and the drive's line (%s: its letter and ':') ---
constexpr const char* unsearchable_directory_line = "ERROR: Could not search this directory";
// A directory that a symbolic link, another file system or a file took the place of after its
// parent was listed: the walk does not go that way.
constexpr const char* changed_directory_line =
    "ERROR: The directory changed while it was being checked";
constexpr const char* drive_unavailable_line = "ERROR: Drive %s is not available";

// --- Index check results (CheckResult 1 to 6) ---
constexpr const char* created_line = "CRC entry created for %s ";
constexpr const char* changed_line = "Warning: The CRC has changed for %s";
constexpr const char* insert_failed_line = "ERROR - %s could not be inserted into the B+Tree";
constexpr const char* delete_failed_line = "ERROR - %s could not be deleted from the B+Tree";
constexpr const char* replace_failed_line =
    "ERROR - CRC change for %s  - CRC could not be replaced";
constexpr const char* replaced_line = "Warning: The CRC has changed for %s  - CRC replaced";

// --- Removed files: an index entry whose file the walk did not find (%s: its name), and the
// status-list line when Replace deleted the entry (%s: its full path) ---
constexpr const char* removed_line = "Warning: The file has been removed: %s";
constexpr const char* removed_entry_line = "CRC entry removed for %s";

// --- Index open and close, shown by the main window ---
constexpr const char* index_init_failed_caption = "Error initializing the B+Tree";
constexpr const char* index_init_failed_text = "The B+Tree could not be initialized";
constexpr const char* index_create_failed_caption = "Error creating the B+Tree";
constexpr const char* index_create_failed_text = "The B+Tree could not be created";
constexpr const char* index_created_line = "A new B+Tree was created";
// The error-list line before the end line when index_close fails.
constexpr const char* index_close_failed_line =
    "ERROR - The B+Tree could not be written back: changes of this scan may be lost";
// Status-list lines of index_open's damage results.
constexpr const char* index_restored_line =
    "The index was damaged and has been restored from the last scan";
constexpr const char* index_damaged_created_line =
    "The index was damaged; a new B+Tree was created";
constexpr const char* index_missing_restored_line =
    "The index was missing and has been restored from the last scan";
// The error-list line before the end line when the last good copy could not be renewed.
constexpr const char* index_backup_failed_line =
    "ERROR - The B+Tree could not be copied to fileward.idx.bak";

// --- Index names that are refused, after the name (index_guard.h); %u: a user id ---
constexpr const char* index_not_an_index_text = " is not an index file";
constexpr const char* index_link_of_other_user_text = " is a link that belongs to user %u";
constexpr const char* index_link_in_open_directory_text =
    " is a link in a directory that other users can write";
constexpr const char* index_link_to_other_user_text = " is a link to a file of user %u";
