// SPDX-License-Identifier: MIT
// The input operations: what a person does, turned into the notifications and commands the
// controls of the classic platform produce. Views and tests call these and nothing else to act.
//
// Every operation first processes the posted messages that are waiting (they come before input),
// then acts only if the target accepts input (exists, is shown and enabled with its parents, no
// message box is open, and it belongs to the innermost modal dialog if one runs), and then
// processes what the action posted. Each returns true when it acted, false when it could not.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "platform/window/win_types.h"

namespace winmodel {

// Push button: posts WM_COMMAND (id, CMDSRC_PUSHBUTTON) to its owner, or WM_HELP with a help
// style. Check box: as toggle_check_box.
bool click_button(HWND button);
// Automatic check box: flips the check and sends WM_CONTROL (id, BN_CLICKED) to the owner.
bool toggle_check_box(HWND check_box);
// List box or the list of a combo box: selects or deselects the item as a click does (in a
// single-selection list, selecting drops the other selection) and sends WM_CONTROL (id, LN_SELECT)
// (combo box: the entry takes the item's text, CBN_LBSELECT). False when nothing changed.
bool select_list_item(HWND list, LONG index, bool select);
// List box: Enter on it, or a double-click: sends WM_CONTROL (id, LN_ENTER) to its owner.
bool enter_list(HWND list);
// Entry field or combo box: the text becomes text (as typed over a full selection), cut to the
// text limit; sends EN_CHANGE (combo box: CBN_EFCHANGE). False when the text stayed the same.
bool type_text(HWND entry, const char* text);
// A text item of the menu or of one of its pull-downs: posts WM_COMMAND (id, CMDSRC_MENU) to the
// menu's owner, or WM_SYSCOMMAND for a MIS_SYSCOMMAND item. False for separators, pull-down
// items, disabled items and unknown ids.
bool choose_menu_item(HWND menu, USHORT id);
// Esc: sends WM_CHAR (VK_ESC) to the dialog.
bool press_escape(HWND dialog);
// F1: sends WM_HELP (0, CMDSRC_ACCELERATOR) to the dialog; its default processing shows the help
// of the control with the focus.
bool press_help_key(HWND dialog);
// The frame's close control: sends WM_SYSCOMMAND SC_CLOSE to the dialog.
bool close_frame(HWND dialog);
// The frame's minimise and restore controls: WM_SYSCOMMAND SC_MINIMIZE or SC_RESTORE.
bool minimize_frame(HWND dialog);
bool restore_frame(HWND dialog);
// Presses the button answer (MBID_*) of the innermost open message box; false when no box is open
// or it has no such button.
bool answer_message_box(USHORT answer);

// Tests and views without their own loop: processes posted messages and due timers until none is
// waiting.
void process_pending();
// The program's loop outside any modal run: posted messages, input, timers and waiting for them,
// until done() is true (tested before every step). It goes on after WM_QUIT, when only posted
// messages and timers are left to process.
void run_until(const std::function<bool()>& done);
// True once WM_QUIT has been posted to the queue (WinPostQueueMsg).
bool quit_posted();
// Virtual clock only: lets ms pass with every timer firing at its due time (see
// MessageCore::advance_clock). False on the real clock or outside the services.
bool advance_clock(ULONG ms);

}  // namespace winmodel
