// SPDX-License-Identifier: MIT
// The program's own items of a dialog's system menu, appended to its pull-down.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// Appends a text item (command id, text with its '~' mnemonic) to the pull-down of the dialog's
// system menu, after a separator when separated. Nothing when the dialog has no system menu.
void append_system_menu_item(HWND dialog, USHORT command, const char* text, bool separated);

// Enables or disables (greys) the item command of the dialog's system menu.
void enable_system_menu_item(HWND dialog, USHORT command, bool enabled);
