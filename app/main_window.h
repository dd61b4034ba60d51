// SPDX-License-Identifier: MIT
// The main window: the dialog (template 1) that is the program's whole user interface.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// The dialog procedure of the main window. Returns the message's result; 0 where nothing else is
// said.
MRESULT CHKSUMDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
