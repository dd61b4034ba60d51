// SPDX-License-Identifier: MIT
// Frames (dialogs): their state record, the frame controls they get, and the frame's part of the
// default dialog processing (WinDefDlgProc is in frame.cpp).
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

namespace winmodel {

struct Window;

struct FrameState {
    PFNWP proc = nullptr;    // the dialog procedure; WinDefDlgProc when null
    ULONG frame_flags = 0;   // FCF_* of the template
    bool dismissed = false;  // WinDismissDlg was called; the modal run ends
    USHORT result = 0;       // the result given to WinDismissDlg
    bool minimized = false;
    HPOINTER icon = 0;       // from WM_SETICON
    HWND help_instance = 0;  // WinAssociateHelpInstance, 0 when none
};

// Creates the frame controls the flags ask for: the system menu (FID_SYSMENU) with its pull-down
// of Restore, Move, Minimize and Close.
void create_frame_controls(HWND frame, ULONG frame_flags);

// Minimises (true) or restores (false) the frame: WM_MINMAXFRAME with SWP_MINIMIZE (or
// SWP_RESTORE) goes to the frame first; a non-zero result refuses the change. False when the
// frame already is in that state or was refused.
bool set_frame_minimized(Window& frame, bool minimize);

// The dialog frame a window belongs to (itself for a frame), or 0.
HWND frame_of(HWND hwnd);

}  // namespace winmodel
