// SPDX-License-Identifier: MIT
// WM_HELP of the program's dialogs, which share one help instance.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// WM_HELP of dialog, whose Help push button is help_button: that button shows the extended help
// of the active window; any other source of help goes to the default dialog procedure. Nothing
// happens when there is no help instance.
MRESULT on_dialog_help(HWND dialog, USHORT help_button, MPARAM mp1, MPARAM mp2);
