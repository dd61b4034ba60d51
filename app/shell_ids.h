// SPDX-License-Identifier: MIT
// Ids of the application shell: dialog templates, controls, commands, the timer, the help table,
// as the templates and help tables in app/resources/ give them, and the main dialog's own
// messages.
#pragma once

#include "app/settings.h"
#include "platform/types.h"

// Dialog templates and resources.
constexpr USHORT main_dialog_id = 1;
constexpr USHORT options_dialog_id = 100;
constexpr USHORT about_dialog_id = 200;
constexpr USHORT drives_dialog_id = 300;
constexpr USHORT icon_pointer_id = 1;
constexpr USHORT help_table_id = 1;

// Main dialog controls (drive_list_id 101 and extension_combo_id 120 are in settings.h).
constexpr USHORT status_list_id = 102;
constexpr USHORT error_list_id = 150;
constexpr USHORT countdown_text_id = 112;
constexpr USHORT add_del_button_id = 130;
constexpr USHORT start_button_id = 103;
constexpr USHORT cancel_button_id = 104;
constexpr USHORT exit_button_id = 105;
constexpr USHORT options_button_id = 110;
constexpr USHORT help_button_id = 119;

// Main dialog commands besides the buttons' own.
constexpr USHORT start_command = 1;    // what the countdown timer sends; also DID_OK
constexpr USHORT cancel_command = 2;   // DID_CANCEL: the Cancel button's command, and Esc
constexpr USHORT about_command = 101;  // the system menu's About item
// The system menu's Drives... item, and what the first run posts to open the Drives dialog.
constexpr USHORT drives_command = 160;
// The system menu's Accept package changes item (app/accept_packages_command.h).
constexpr USHORT accept_packages_command = 161;

// Options dialog controls.
constexpr USHORT replace_check_id = 301;
constexpr USHORT start_check_id = 302;
constexpr USHORT end_check_id = 303;
constexpr USHORT report_check_id = 304;
constexpr USHORT append_check_id = 308;
constexpr USHORT report_file_field_id = 305;
constexpr USHORT timer_check_id = 316;
constexpr USHORT hours_field_id = 315;
constexpr USHORT minutes_field_id = 311;
constexpr USHORT options_ok_id = 320;
constexpr USHORT options_help_id = 258;

// Drives dialog controls.
constexpr USHORT drives_purpose_id = 331;
constexpr USHORT drives_list_id = 332;
constexpr USHORT drive_letter_id = 333;
constexpr USHORT drive_directory_id = 334;
constexpr USHORT drive_choose_id = 335;
constexpr USHORT drive_add_id = 336;
constexpr USHORT drive_remove_id = 337;
constexpr USHORT drives_ok_id = 338;
constexpr USHORT drives_help_id = 339;
constexpr USHORT system_programs_id = 341;
constexpr USHORT own_programs_id = 342;
constexpr USHORT whole_file_system_id = 343;

// About dialog.
constexpr USHORT about_ok_id = 1;

// The messages the list poster posts to the main dialog for each scan thread, after its start
// line and after its finish line (mp1 and mp2 are 0).
constexpr ULONG UM_THREAD_ENDED = 0x1000;    // WM_USER
constexpr ULONG UM_THREAD_STARTED = 0x1001;  // WM_USER + 1

// The countdown timer of the main dialog: one tick a minute.
constexpr USHORT countdown_timer_id = 1;
constexpr ULONG countdown_period_ms = 60000;

// The progress timer of the main dialog while a scan runs with its progress line (a tick eight
// times a second; the line is drawn at most four times a second, app/progress_display.h).
constexpr USHORT progress_timer_id = 2;
constexpr ULONG progress_period_ms = 125;
