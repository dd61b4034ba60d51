// SPDX-License-Identifier: MIT
// Window, frame and control styles, message box styles and results, window positioning flags,
// system values, presentation parameters and the other named numbers the window calls take.
//
// Threads: constants only.
#pragma once

#include "platform/types.h"
#include "platform/window/win_types.h"

constexpr HWND HWND_DESKTOP = 1;  // the screen; parent of every frame
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// Styles common to all windows (high bits of the style).
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_TABSTOP = 0x00020000;
constexpr ULONG WS_GROUP = 0x00010000;

// Frame styles and frame creation flags (the frame controls a dialog gets).
constexpr ULONG FS_DLGBORDER = 0x00000004;
constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MINBUTTON = 0x0010;
constexpr ULONG FCF_DLGBORDER = 0x0200;
constexpr ULONG FCF_TASKLIST = 0x0800;

// Frame control ids.
constexpr USHORT FID_SYSMENU = 0x8002;

// List box.
constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_HORZSCROLL = 0x0008;

// Combo box.
constexpr ULONG CBS_SIMPLE = 0x0001;
constexpr ULONG CBS_DROPDOWN = 0x0002;
constexpr ULONG CBS_DROPDOWNLIST = 0x0004;

// Entry field.
constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;

// Buttons: the kind in the low four bits, the rest flags.
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_CHECKBOX = 0x0001;
constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
constexpr ULONG BS_KIND_MASK = 0x000F;
constexpr ULONG BS_HELP = 0x0100;     // a click sends WM_HELP instead of WM_COMMAND
constexpr ULONG BS_DEFAULT = 0x0400;  // the dialog's default push button

// Static controls: the kind in the low eight bits, text alignment above.
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG SS_FGNDRECT = 0x0005;  // a rectangle filled with the foreground colour
constexpr ULONG SS_KIND_MASK = 0x00FF;
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;

// Menu item styles and attributes.
constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;  // the item sends WM_SYSCOMMAND instead of WM_COMMAND
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;

// Message box styles: one button set, one icon, one default button, flags.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_BUTTON_MASK = 0x000F;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_ICON_MASK = 0x00F0;
constexpr ULONG MB_DEFBUTTON1 = 0x0000;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;
constexpr ULONG MB_DEFBUTTON_MASK = 0x0F00;
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_MOVEABLE = 0x4000;

// Message box results: the button pressed, or MBID_ERROR when no box could be shown.
constexpr USHORT MBID_OK = 1;
constexpr USHORT MBID_CANCEL = 2;
constexpr USHORT MBID_ABORT = 3;
constexpr USHORT MBID_RETRY = 4;
constexpr USHORT MBID_IGNORE = 5;
constexpr USHORT MBID_YES = 6;
constexpr USHORT MBID_NO = 7;
constexpr USHORT MBID_ENTER = 9;
constexpr USHORT MBID_ERROR = 0xFFFF;

// WinSetWindowPos flags.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_RESTORE = 0x1000;

// WinQuerySysValue indexes; sizes are in dialog units.
constexpr SHORT SV_CXSCREEN = 20;
constexpr SHORT SV_CYSCREEN = 21;

// WinQueryWindow relations.
constexpr SHORT QW_OWNER = 4;
constexpr SHORT QW_PARENT = 5;

// WinAlarm kinds.
constexpr USHORT WA_WARNING = 0;
constexpr USHORT WA_NOTE = 1;
constexpr USHORT WA_ERROR = 2;

// Presentation parameters. Colours are 4 bytes: the ULONG 0x00RRGGBB in the machine's order.
constexpr ULONG PP_FOREGROUNDCOLOR = 1;
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_HILITEFOREGROUNDCOLOR = 5;
constexpr ULONG PP_HILITEBACKGROUNDCOLOR = 6;

// Timer ids the program may use: 1 to TID_USERMAX.
constexpr USHORT TID_USERMAX = 0x7FFF;
