// SPDX-License-Identifier: MIT
// The main window's globals (see shell_state.h).
#include "app/shell_state.h"

HAB anchor_block = 0;
HWND help_instance = 0;
USHORT settings_changed = 0;
USHORT drive_list_ready = 0;
USHORT last_drive_index = 0;
char scan_start_text[scan_start_text_size] = "";
USHORT end_after_scan = 0;
USHORT profile_unreadable = 0;
USHORT first_run_drives = 0;
