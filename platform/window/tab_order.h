// SPDX-License-Identifier: MIT
// The order the keyboard focus moves in through a dialog's controls: the screen's reading order,
// top to bottom and left to right. Controls are taken in lines: a line begins with the highest
// control not yet placed and takes every control whose top lies above that control's vertical
// centre; each line is read left to right. A drop-down combo box counts as its entry, the line
// at the top of its rectangle. Every view moves the focus in this order.
//
// Threads: main thread only (it reads the window model).
#pragma once

#include <vector>

#include "platform/window/win_types.h"

namespace winmodel {

// The tab stops (WS_TABSTOP) among the frame's controls, in reading order, whether or not they
// accept input now; empty for an unknown frame.
std::vector<HWND> tab_order(HWND frame);

// The tab stop after (forward) or before from, in reading order, among those that accept input,
// wrapping around; the first (last) one when from is not among them; 0 when none accepts input.
HWND next_tab_stop(HWND frame, HWND from, bool forward);

}  // namespace winmodel
