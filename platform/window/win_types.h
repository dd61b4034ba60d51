// SPDX-License-Identifier: MIT
// Handle types, message parameters and the plain records of the window services, with the helpers
// that pack and unpack message parameters.
//
// Threads: these are plain types and constexpr helpers; any thread may use them.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Handles are 32-bit numbers handed out by the window services; 0 (NULLHANDLE) is never a handle.
// A handle is never reused within one run, so a stale handle is recognised, never followed.
using HWND = ULONG;      // a window: frame, control, menu or help instance
using HAB = ULONG;       // the anchor block of the main thread
using HMQ = ULONG;       // the message queue of the main thread
using HPOINTER = ULONG;  // a loaded pointer (icon)
using HMODULE = ULONG;   // a resource module; 0 is the program's own resources

constexpr ULONG NULLHANDLE = 0;

// Message parameters and results are pointer-sized, so a message can carry a text pointer.
using MPARAM = void*;
using MRESULT = void*;

// A window (dialog) procedure. msg is one of the WM_*, LM_*, ... numbers of win_messages.h.
using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

constexpr MPARAM MPVOID = nullptr;

inline MPARAM MPFROMP(const void* p) {
    return const_cast<void*>(p);
}
inline MPARAM MPFROMHWND(HWND hwnd) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(hwnd));
}
inline MPARAM MPFROMLONG(ULONG l) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(l));
}
inline MPARAM MPFROMSHORT(USHORT s) {
    return MPFROMLONG(s);
}
// Low word s1, high word s2.
inline MPARAM MPFROM2SHORT(USHORT s1, USHORT s2) {
    return MPFROMLONG(static_cast<ULONG>(s1) | (static_cast<ULONG>(s2) << 16));
}

inline void* PVOIDFROMMP(MPARAM mp) {
    return mp;
}
inline ULONG LONGFROMMP(MPARAM mp) {
    return static_cast<ULONG>(reinterpret_cast<uintptr_t>(mp));
}
inline USHORT SHORT1FROMMP(MPARAM mp) {
    return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFF);
}
inline USHORT SHORT2FROMMP(MPARAM mp) {
    return static_cast<USHORT>(LONGFROMMP(mp) >> 16);
}

inline MRESULT MRFROMLONG(ULONG l) {
    return MPFROMLONG(l);
}
inline MRESULT MRFROMSHORT(USHORT s) {
    return MPFROMLONG(s);
}
inline ULONG LONGFROMMR(MRESULT mr) {
    return LONGFROMMP(mr);
}
inline USHORT SHORT1FROMMR(MRESULT mr) {
    return SHORT1FROMMP(mr);
}
// Results that are signed 16-bit numbers (LIT_* codes, list indexes of the 16-bit form, which
// reads 32,767 for a larger one: win_messages.h) read back with these.
inline SHORT SHORTFROMMR(MRESULT mr) {
    return static_cast<SHORT>(SHORT1FROMMR(mr));
}
inline MRESULT MRFROMSSHORT(SHORT s) {
    return MRFROMSHORT(static_cast<USHORT>(s));
}
inline MPARAM MPFROMSSHORT(SHORT s) {
    return MPFROMSHORT(static_cast<USHORT>(s));
}

// All positions and sizes of the window services are dialog units; a window's position is
// relative to its parent's lower left corner, and the desktop's origin is the screen's lower left.
struct POINTL {
    LONG x;
    LONG y;
};

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;  // exclusive
    LONG yTop;    // exclusive
};

// A window position record: WM_MINMAXFRAME carries one for the frame's new state.
struct SWP {
    ULONG fl;  // SWP_* flags of the change
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
};

// One item of a menu, as MM_INSERTITEM takes it and MM_QUERYITEM fills it.
struct MENUITEM {
    SHORT iPosition;     // position in its menu, or MIT_END when inserting
    USHORT afStyle;      // MIS_* bits
    USHORT afAttribute;  // MIA_* bits
    USHORT id;           // command id (or the SC_* number of a system-menu item)
    HWND hwndSubMenu;    // the pull-down menu of a MIS_SUBMENU item, else 0
    ULONG hItem;         // caller's data, kept as given
};
