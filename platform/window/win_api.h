// SPDX-License-Identifier: MIT
// The window operations the program calls, by their classic names. Each comment gives the
// arguments, the result and its failure value.
//
// Threads: WinPostMsg and WinPostQueueMsg are the only calls that may be made from any thread.
// Every other call belongs to the main thread, the one that called WinInitialize.
#pragma once

#include "platform/window/win_messages.h"
#include "platform/window/win_styles.h"
#include "platform/window/win_types.h"

// --- Anchor block and message queue ---

// Starts the window services for the calling (main) thread with the view and clock configured
// through winmodel::configure. Returns the anchor block, or 0 when they are already started.
HAB WinInitialize(ULONG options);
// Ends the window services: destroys every window, timer and pending message. TRUE, or FALSE for
// a wrong anchor block.
BOOL WinTerminate(HAB hab);
// Opens the message queue; posting works from now on. size 0 is the default (the queue grows as
// needed). Returns the queue, or 0 for a wrong anchor block or a queue already open.
HMQ WinCreateMsgQueue(HAB hab, SHORT size);
// Closes the queue; later posts fail and messages still waiting are dropped. TRUE, or FALSE.
BOOL WinDestroyMsgQueue(HMQ hmq);

// --- Messages ---

// Processes the message in the window's procedure before returning its result; 0 for an unknown
// window.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// WinSendMsg to the child of dialog with the id.
MRESULT WinSendDlgItemMsg(HWND dialog, USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2);
// Any thread. Queues the message for the window; posted messages are processed in posting order,
// before input and timer messages. The text of an LM_INSERTITEM (mp2) is copied here, so the
// caller's storage may be reused as soon as the call returns. TRUE, or FALSE for a window that
// does not exist or a closed queue.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Any thread. Posts a message to the queue itself rather than to a window; the one such message
// the services take is WM_QUIT (mp1 and mp2 unused). From then on every modal loop ends at once:
// the open message boxes and dialog runs return (MBID_ERROR, DID_ERROR) innermost first without
// an answer, later ones return so at once without showing anything, and no window takes input.
// Posted messages and timers are still processed by winmodel::run_until. TRUE, or FALSE for
// another message or a closed queue.
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);

// --- Dialogs ---

// Creates the dialog of template id (from the program's resources; hmod must be 0) with its
// controls, hidden, and sends WM_INITDLG (mp2 = create_params) before returning. The frame is
// shown when the template has WS_VISIBLE. Returns the frame, or 0 for an unknown template or
// owner.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, USHORT id, void* create_params);
// Shows the dialog and runs it modally: posted messages, input and timers of every window go on
// being processed until WinDismissDlg ends it. The dialog stays (hidden) until WinDestroyWindow.
// Returns the result given to WinDismissDlg, or DID_ERROR for an unknown dialog or when WM_QUIT
// ended the run (WinPostQueueMsg).
USHORT WinProcessDlg(HWND dialog);
// WinLoadDlg, WinProcessDlg and WinDestroyWindow in one call; DID_ERROR when it cannot load.
USHORT WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, USHORT id, void* create_params);
// Ends the modal run of the dialog with the result and hides it. TRUE, or FALSE for a window that
// is not a dialog.
BOOL WinDismissDlg(HWND dialog, USHORT result);
// The default processing of a dialog:
//   WM_COMMAND     dismisses the dialog with the command id as its result
//   WM_CHAR Esc    posts WM_COMMAND DID_CANCEL (source CMDSRC_PUSHBUTTON when the dialog has a
//                  DID_CANCEL push button, else CMDSRC_OTHER)
//   WM_CLOSE       posts WM_COMMAND DID_CANCEL (source CMDSRC_OTHER)
//   WM_SYSCOMMAND  SC_CLOSE posts WM_CLOSE; SC_MINIMIZE and SC_RESTORE minimise or restore the
//                  frame (WM_MINMAXFRAME first)
//   WM_HELP        help of the control with the focus, through the help instance
//   WM_SETICON     keeps the dialog's icon; returns TRUE
//   anything else  returns 0
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// --- Windows ---

// Destroys the window and its children (WM_DESTROY to each), their timers and their pending
// posted messages. TRUE, or FALSE for an unknown window.
BOOL WinDestroyWindow(HWND hwnd);
// The child of parent with the id, or 0.
HWND WinWindowFromID(HWND parent, USHORT id);
// QW_OWNER or QW_PARENT of the window, or 0.
HWND WinQueryWindow(HWND hwnd, SHORT relation);
// Copies the window's text (an entry field's or combo box's entry text) into buffer, cut to
// size - 1 characters and ended by a NUL. Returns the number of characters copied; 0 for an
// unknown window or a size of 0 (then nothing is written).
SHORT WinQueryWindowText(HWND hwnd, SHORT size, char* buffer);
// Length of the window's text, or 0.
SHORT WinQueryWindowTextLength(HWND hwnd);
// Replaces the window's text; an entry field keeps at most its text limit. TRUE, or FALSE for an
// unknown window or a null text.
BOOL WinSetWindowText(HWND hwnd, const char* text);
SHORT WinQueryDlgItemText(HWND dialog, USHORT id, SHORT size, char* buffer);
BOOL WinSetDlgItemText(HWND dialog, USHORT id, const char* text);
// Enables or disables the window for input. TRUE, or FALSE for an unknown window. A disabled
// window never keeps the focus: it moves to the next tab stop of the frame that is shown and
// enabled, in reading order (tab_order.h), else to the frame.
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);
// Shows or hides the window. TRUE, or FALSE for an unknown window.
BOOL WinShowWindow(HWND hwnd, BOOL show);
// TRUE when the window and all its parents are shown.
BOOL WinIsWindowVisible(HWND hwnd);
// Sets presentation parameter id (PP_*) to the size bytes at value. TRUE, or FALSE for an
// unknown window, a null value or a size of 0.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void* value);
// Moves (SWP_MOVE), sizes (SWP_SIZE), shows (SWP_SHOW), hides (SWP_HIDE), minimises
// (SWP_MINIMIZE) or restores (SWP_RESTORE) the window. A frame gets WM_MINMAXFRAME before it is
// minimised or restored. TRUE, or FALSE for an unknown window.
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
// The window's rectangle in its own coordinates: (0, 0, width, height). TRUE, or FALSE.
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);
// Maps count points from the coordinates of from to those of to (HWND_DESKTOP: the screen).
// TRUE, or FALSE for an unknown window or a null array.
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count);
// The same for a rectangle, as two points (count 2: both corners; 1: the lower left only), so
// callers map a RECTL without casting it to points.
BOOL WinMapWindowPoints(HWND from, HWND to, RECTL* rect, LONG count);
// SV_CXSCREEN, SV_CYSCREEN: the screen size in dialog units; 0 for any other index.
LONG WinQuerySysValue(HWND desktop, SHORT index);
// Gives the window the input focus. TRUE, or FALSE for an unknown window.
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);

// --- Message boxes, alarm, timers, pointers ---

// Shows a modal message box (MB_* style) and returns the MBID_* of the button pressed. Posted
// messages and timers of every window go on being processed while it is open. MBID_ERROR for a
// null text or caption, when the window services are not started, or once WM_QUIT has been posted
// (WinPostQueueMsg).
USHORT WinMessageBox(HWND parent, HWND owner, const char* text, const char* caption, USHORT id,
                     ULONG style);
// Sounds the alarm of the kind (WA_*). TRUE, or FALSE for an unknown kind.
BOOL WinAlarm(HWND desktop, USHORT kind);
// Starts (or restarts) timer id (1 to TID_USERMAX) of the window: WM_TIMER once per period_ms
// of the services' clock until stopped. Returns id, or 0 for an unknown window or a bad id.
USHORT WinStartTimer(HAB hab, HWND hwnd, USHORT id, ULONG period_ms);
// Stops the timer. TRUE, or FALSE when it was not running.
BOOL WinStopTimer(HAB hab, HWND hwnd, USHORT id);
// Loads pointer id of the program's resources (1 is the program's icon). Returns it, or 0.
HPOINTER WinLoadPointer(HWND desktop, HMODULE hmod, USHORT id);
BOOL WinDestroyPointer(HPOINTER pointer);
