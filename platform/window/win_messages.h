// SPDX-License-Identifier: MIT
// Message numbers of the window services, the notification codes controls send to their owners in
// WM_CONTROL, the special values the control messages take and return, and the helpers that pack
// and unpack the 32-bit list indexes.
//
// Threads: constants and pure helpers; any thread may use them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/types.h"
#include "platform/window/win_types.h"

// General window messages.
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_SETFOCUS = 0x000F;
constexpr ULONG WM_COMMAND = 0x0020;     // mp1: command id; mp2: MPFROM2SHORT(CMDSRC_*, pointer)
constexpr ULONG WM_SYSCOMMAND = 0x0021;  // mp1: SC_* number; mp2 as WM_COMMAND
constexpr ULONG WM_HELP = 0x0022;        // mp1: id of the source; mp2 as WM_COMMAND
constexpr ULONG WM_TIMER = 0x0024;       // mp1: timer id
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;     // queue message: ends every modal loop (WinPostQueueMsg)
constexpr ULONG WM_CONTROL = 0x0030;  // mp1: MPFROM2SHORT(control id, notification); mp2: control
constexpr ULONG WM_INITDLG = 0x003B;  // mp1: window to get the focus; mp2: creation data
constexpr ULONG WM_MINMAXFRAME = 0x0046;  // mp1: the SWP of the frame's new state
constexpr ULONG WM_SETICON = 0x0047;      // mp1: HPOINTER
constexpr ULONG WM_CHAR = 0x007A;  // mp1: MPFROM2SHORT(KC_* flags, repeat); mp2: (char, VK_*)
constexpr ULONG WM_USER = 0x1000;  // first message number free for the program

// Commands sent by the default processing and the standard buttons.
constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;
constexpr USHORT DID_ERROR = 0xFFFF;  // WinProcessDlg, WinDlgBox: no dialog to run

// Sources in the low word of mp2 of WM_COMMAND, WM_SYSCOMMAND and WM_HELP.
constexpr USHORT CMDSRC_OTHER = 0;
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;

// System commands (WM_SYSCOMMAND mp1) and the id of the system menu's pull-down item.
constexpr USHORT SC_MOVE = 0x8001;
constexpr USHORT SC_MINIMIZE = 0x8002;
constexpr USHORT SC_CLOSE = 0x8004;
constexpr USHORT SC_RESTORE = 0x8008;
constexpr USHORT SC_SYSMENU = 0x800A;

// WM_CHAR: flags in the low word of mp1, the virtual key in the high word of mp2.
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT VK_ESC = 0x000F;

// List box and combo box messages. Indexes and counts are LONGs, 0 the first item; how a
// parameter or result carries one is described below the LIT_* codes.
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;  // -> item count
constexpr ULONG LM_INSERTITEM = 0x0161;      // mp1: index or LIT_END; mp2: text -> index or LIT_*
constexpr ULONG LM_SETTOPINDEX = 0x0162;     // mp1: index, clamped into the list -> TRUE
constexpr ULONG LM_DELETEITEM = 0x0163;      // mp1: index -> items left, or LIT_ERROR
constexpr ULONG LM_SELECTITEM = 0x0164;      // mp1: index or LIT_NONE; mp2: TRUE/FALSE -> BOOL
constexpr ULONG LM_QUERYSELECTION =
    0x0165;                               // mp1: LIT_FIRST or an index -> next selected or LIT_NONE
constexpr ULONG LM_SETITEMTEXT = 0x0166;  // mp1: index; mp2: text -> BOOL
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;  // mp1: index -> length or LIT_ERROR
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;  // mp1: (index, buffer size); mp2: buffer -> length
constexpr ULONG LM_QUERYTOPINDEX = 0x016B;  // -> index of the top item, or LIT_NONE
constexpr ULONG LM_SEARCHSTRING = 0x016C;   // mp1: (LSS_* flags, start); mp2: text -> index
constexpr ULONG LM_DELETEALL = 0x016E;      // -> TRUE
// The tip of an item: a text shown beside its line (a view shows it as the line's tooltip),
// empty when it has none.
constexpr ULONG LM_SETITEMTIP = 0x0170;  // mp1: index or LIT_END (the last item); mp2: text -> BOOL
constexpr ULONG LM_QUERYITEMTIP = 0x0171;  // mp1: (index, buffer size); mp2: buffer -> length

constexpr SHORT LIT_END = -1;       // LM_INSERTITEM: after the last item
constexpr SHORT LIT_FIRST = -1;     // LM_QUERYSELECTION, LM_SEARCHSTRING: start at the first item
constexpr SHORT LIT_NONE = -1;      // no such item; LM_SELECTITEM: every item
constexpr SHORT LIT_MEMERROR = -2;  // the item could not be stored
constexpr SHORT LIT_ERROR = -3;     // bad index or missing text

// A list index, count or length in a message parameter or result. MPARAM and MRESULT are 64 bits
// wide, and a value is carried in two forms at once:
//
//   bits  0..31  its 16-bit form, where the 16-bit macros put and find it: a SHORT in the low word
//                (MPFROMSSHORT, SHORTFROMMR), or in its word beside a second field
//                (MPFROM2SHORT(index, size) of LM_QUERYITEMTEXT, MPFROM2SHORT(flags, start) of
//                LM_SEARCHSTRING). A value beyond a SHORT is 32,767 (or -32,768) there.
//   bits 32..63  the LONG itself.
//
// A parameter whose high half is zero is read in its 16-bit form, so the callers that pass small
// indexes and the LIT_* codes with MPFROMSSHORT or MPFROM2SHORT are served exactly as before, and
// a caller that reads a result with SHORTFROMMR gets what it got when the lists held at most
// 32,767 items: small values and the LIT_* codes unchanged, 32,767 for anything larger (so a
// 16-bit reader of a longer list sees its first 32,767 items). Callers on lists that can grow past
// that pass MPFROMLISTINDEX, MPFROMINDEXANDSIZE or MPFROMFLAGSANDSTART and read LONGFROMLISTMR.
static_assert(sizeof(MPARAM) == 8, "list indexes travel in the high half of a 64-bit MPARAM");

inline SHORT short_form_of_index(LONG value) {
    return static_cast<SHORT>(std::clamp<LONG>(value, std::numeric_limits<SHORT>::min(),
                                               std::numeric_limits<SHORT>::max()));
}
// low32 (the 16-bit form and any second field) with value in the high half.
inline void* with_long_index(ULONG low32, LONG value) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(low32) |
                                   (static_cast<uintptr_t>(static_cast<ULONG>(value)) << 32));
}
// The LONG of a parameter or result whose 16-bit form is short_form.
inline LONG long_index_of(const void* mp, SHORT short_form) {
    const auto high = static_cast<ULONG>(reinterpret_cast<uintptr_t>(mp) >> 32);
    return high != 0 ? static_cast<LONG>(high) : short_form;
}

// mp1 of the messages that take one index: LM_INSERTITEM, LM_SETTOPINDEX, LM_DELETEITEM,
// LM_SELECTITEM, LM_QUERYSELECTION, LM_SETITEMTEXT, LM_QUERYITEMTEXTLENGTH.
inline MPARAM MPFROMLISTINDEX(LONG index) {
    return with_long_index(static_cast<USHORT>(short_form_of_index(index)), index);
}
// mp1 of LM_QUERYITEMTEXT.
inline MPARAM MPFROMINDEXANDSIZE(LONG index, USHORT size) {
    return with_long_index(
        LONGFROMMP(MPFROM2SHORT(static_cast<USHORT>(short_form_of_index(index)), size)), index);
}
// mp1 of LM_SEARCHSTRING.
inline MPARAM MPFROMFLAGSANDSTART(USHORT flags, LONG start) {
    return with_long_index(
        LONGFROMMP(MPFROM2SHORT(flags, static_cast<USHORT>(short_form_of_index(start)))), start);
}
// The results of the list messages.
inline MRESULT MRFROMLISTINDEX(LONG value) {
    return with_long_index(static_cast<USHORT>(short_form_of_index(value)), value);
}
inline LONG LONGFROMLISTMR(MRESULT mr) {
    return long_index_of(mr, SHORTFROMMR(mr));
}

constexpr USHORT LSS_SUBSTRING = 0x0001;      // the item contains the text
constexpr USHORT LSS_PREFIX = 0x0002;         // the item begins with the text
constexpr USHORT LSS_CASESENSITIVE = 0x0004;  // compare case; otherwise A to Z fold to a to z

// Sent by a view to a list box's owner to ask which file or directory an item names (the view's
// Copy path and Open containing folder). mp1: the list box; mp2: an ITEMPATH whose index is set
// -> TRUE when the owner filled in its path. Default processing: FALSE.
constexpr ULONG WM_QUERYITEMPATH = 0x0F01;
struct ITEMPATH {
    LONG index = 0;
    std::string path;  // the host path of the file or directory
};

// Sent by a view to a list box's owner to ask for the owner's own command in the list's context
// menu. mp1: the list box; mp2: a LISTCOMMAND -> TRUE when the owner filled it in. Choosing the
// item sends the owner WM_COMMAND with the command (CMDSRC_MENU). Default processing: FALSE.
constexpr ULONG WM_QUERYLISTCOMMAND = 0x0F02;
struct LISTCOMMAND {
    USHORT command = 0;
    std::string text;  // with its '~' mnemonic
    bool enabled = false;
};

// List box and combo box notifications (WM_CONTROL high word of mp1).
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_ENTER = 5;
constexpr USHORT CBN_EFCHANGE = 1;
constexpr USHORT CBN_LBSELECT = 4;

// Entry field.
constexpr ULONG EM_QUERYTEXTLIMIT = 0x0142;  // -> the limit
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;    // mp1: limit in characters -> TRUE
constexpr USHORT EN_CHANGE = 4;

// Buttons.
constexpr ULONG BM_CLICK = 0x0120;       // acts as a click by the user
constexpr ULONG BM_QUERYCHECK = 0x0124;  // -> 0 or 1
constexpr ULONG BM_SETCHECK = 0x0125;    // mp1: 0 or 1 -> the previous state
constexpr USHORT BN_CLICKED = 1;

// Menus.
constexpr ULONG MM_INSERTITEM = 0x0180;      // mp1: MENUITEM*; mp2: text -> position or MIT_*
constexpr ULONG MM_DELETEITEM = 0x0181;      // mp1: MPFROM2SHORT(id, submenus) -> items left
constexpr ULONG MM_QUERYITEM = 0x0182;       // mp1: MPFROM2SHORT(id, submenus); mp2: MENUITEM*
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;  // -> item count
constexpr ULONG MM_SETITEMATTR = 0x0192;     // mp1: MPFROM2SHORT(id, submenus); mp2: (mask, values)
constexpr ULONG MM_ITEMPOSITIONFROMID = 0x0189;  // mp1: MPFROM2SHORT(id, FALSE) -> position
constexpr ULONG MM_ITEMIDFROMPOSITION = 0x018A;  // mp1: position -> id or MIT_ERROR

constexpr SHORT MIT_END = -1;
constexpr SHORT MIT_NONE = -1;
constexpr SHORT MIT_ERROR = -1;
constexpr SHORT MIT_MEMERROR = -2;

// Help manager messages, sent to a help instance.
constexpr ULONG HM_DISPLAY_HELP = 0x0222;  // mp1: panel id -> 0 or an HMERR_* code
constexpr ULONG HM_EXT_HELP = 0x0223;      // extended help of the active window -> 0 or HMERR_*
