// SPDX-License-Identifier: MIT
// The help manager calls: a help instance built from a help table of the program's resources and
// a help library of panels (format in help_library.h).
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// Return codes of the help manager, in HELPINIT::ulReturnCode and as results of the HM_*
// messages; 0 is success.
constexpr ULONG HMERR_NO_FRAME_WND_IN_CHAIN = 0x1001;  // no help table entry for the window
constexpr ULONG HMERR_INVALID_ASSOC_APP_WND = 0x1002;  // no associated window is active
constexpr ULONG HMERR_INVALID_INIT = 0x1003;           // HELPINIT null or of a wrong size
constexpr ULONG HMERR_HELPTABLE_UNDEFINE = 0x1004;     // the help table is not in the resources
constexpr ULONG HMERR_LOAD_DLL = 0x1006;               // the help library cannot be read
constexpr ULONG HMERR_PANEL_NOT_FOUND = 0x1007;        // no panel of that id in the library

struct HELPINIT {
    ULONG cb;                          // sizeof(HELPINIT)
    ULONG ulReturnCode;                // out: 0, or the HMERR_* that stopped the creation
    const char* pszTutorialName;       // not used; null
    USHORT idHelpTable;                // help table id in the program's resources
    HMODULE hmodHelpTableModule;       // must be 0: the program's own resources
    HMODULE hmodAccelActionBarModule;  // not used; 0
    USHORT idAccelTable;               // not used; 0
    USHORT idActionBar;                // not used; 0
    const char* pszHelpWindowTitle;    // title of the help window
    USHORT fShowPanelId;               // not used; 0
    const char* pszHelpLibraryName;    // a name found beside the program, or a path with a '/'
};

// Creates a help instance. Returns its window with ulReturnCode 0, or 0 with the reason in
// ulReturnCode (a missing help library gives HMERR_LOAD_DLL; the program runs on without help).
HWND WinCreateHelpInstance(HAB hab, HELPINIT* init);
// Associates the frame (and the dialogs it owns) with the help instance; help 0 ends the frame's
// association. TRUE, or FALSE for an unknown instance or frame.
BOOL WinAssociateHelpInstance(HWND help, HWND frame);
// Destroys the help instance and its associations. TRUE, or FALSE for an unknown instance.
BOOL WinDestroyHelpInstance(HWND help);
