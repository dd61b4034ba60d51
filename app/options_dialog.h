// SPDX-License-Identifier: MIT
// The Set Options dialog (template 100): edits the Settings in memory; nothing is written to the
// profile here (Exit saves).
#pragma once

#include "platform/window/win_types.h"

// Ends the dialog with 1 when OK stored every field, or with 2 (Cancel, Esc, close) through the
// default processing. OK checks the minutes and the hours (a number from 0 up, where an empty text
// or one that is no number counts as wrong) and their total (above 0), showing a message box and
// keeping the dialog open when one is wrong; the interval texts, the hours and the report file name
// are stored only when every check passed. The check boxes are stored by every OK. OK sets
// settings_changed; Cancel puts back the value it had when the dialog opened.
MRESULT OPTIONSDLGPROC(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
