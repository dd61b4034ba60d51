// SPDX-License-Identifier: MIT
// The About box and the system menu item that opens it.
#pragma once

#include "platform/window/win_types.h"

// The About dialog (template 200): centred over its owner; OK dismisses it with 1.
MRESULT ABOUTDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// Appends a separator and the item "A~bout..." (command about_command) to the pull-down of the
// dialog's system menu; does nothing when the dialog has no system menu.
void add_about_item(HWND dialog);
